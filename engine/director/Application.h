#pragma once

#include <functional>

namespace engine {

// The platform's languages, by the values the platform reports (other values pass through as they are).
enum class LanguageType : int { ENGLISH = 0, CHINESE = 1 };

// The application base: the host creates one object of a subclass, then calls run(), which calls the
// launch handler; the host calls the background and foreground handlers when the application leaves
// and returns. One per process: constructing it makes it the instance that getInstance answers, and
// destroying it clears that.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called once by run(), after the host has given the director its view. True when launched.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Calls the launch handler; 0 when it answered true, 1 otherwise.
    int run();
    // The director's animation interval.
    void setAnimationInterval(double seconds);

    // The language the platform reports now: the installed source's answer, English while none is installed.
    static LanguageType getCurrentLanguage();
    // Where the current language comes from; the host installs its device settings here. Empty removes it.
    static void setLanguageSource(std::function<int()> source);
};

}  // namespace engine
