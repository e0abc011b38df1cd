/*
 * Registers the application object as the process-wide instance, turns the launch result into an
 * exit code, and passes frame timing on to the Director.
 */
#include "engine/director/Application.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
Application* instance = nullptr;
std::function<int()> languageSource;
}  // namespace

Application::Application() {
    if (instance) log("Application: a second application object replaces the first as the instance");
    instance = this;
}

Application::~Application() {
    // A newer application may have taken over as the instance; destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() {
    return instance;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage() {
    return languageSource ? static_cast<LanguageType>(languageSource()) : LanguageType::ENGLISH;
}

void Application::setLanguageSource(std::function<int()> source) {
    languageSource = std::move(source);
}

}  // namespace engine
