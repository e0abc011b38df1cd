#pragma once

// The reference counting of the file layer's objects (file objects, INI files).
class ICCRefObject {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~ICCRefObject() = default;
};

// A concrete counter mixed into each object. Objects are born with count 0 and destroyed when a
// Release takes the count below 0: a new object released once is gone, and each AddRef keeps it
// alive across one more Release.
class CCRefObject {
public:
    CCRefObject() = default;
    CCRefObject(const CCRefObject&) = delete;
    CCRefObject& operator=(const CCRefObject&) = delete;
    virtual ~CCRefObject() = default;

    void IncRefCount() { ++m_nRefCount; }
    void DecRefCount() {
        if (--m_nRefCount < 0) DeleteThis();
    }
    int GetRefCount() const { return m_nRefCount; }

protected:
    virtual void DeleteThis() { delete this; }

private:
    int m_nRefCount = 0;
};
