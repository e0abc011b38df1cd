#pragma once

// Release policy of CCSmartPtr: hands the pointer back through its own Release.
template <class T>
struct MemModeRelease {
    static void Free(T* p) {
        if (p) p->Release();
    }
};

// Holds one reference-counted pointer and gives it back (Mode::Free) when destroyed or replaced.
template <class T, class Mode>
class CCSmartPtr {
public:
    explicit CCSmartPtr(T* p = nullptr) : m_p(p) {}
    ~CCSmartPtr() { Mode::Free(m_p); }
    CCSmartPtr(const CCSmartPtr&) = delete;
    CCSmartPtr& operator=(const CCSmartPtr&) = delete;
    CCSmartPtr(CCSmartPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    CCSmartPtr& operator=(CCSmartPtr&& other) noexcept {
        if (this != &other) {
            Mode::Free(m_p);
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    CCSmartPtr& operator=(T* p) {
        if (p != m_p) {
            Mode::Free(m_p);
            m_p = p;
        }
        return *this;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p;
};
