#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

// A small asset folder for tests of the application and the host entry points: loose files and a
// script pack, written under a fresh temporary folder that becomes the engine's resource root. Make
// it while a runtime runs (the runtime gives each test fresh services) and destroy it before.
class AppTestWorld {
public:
    AppTestWorld();
    ~AppTestWorld();

    const std::string& root() const { return m_root; }
    void writeFile(const std::string& name, const std::string& text) const;
    // Writes "scriptPack.pri" and "scriptPack.pack" holding these scripts (name with ".lua" -> text).
    void writeScriptPack(const std::map<std::string, std::string>& scripts) const;

    // Log lines seen since construction.
    std::vector<std::string> logLines() const { return m_log.lines(); }
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) const;

    // A global of the script host as text ("" when it is nil).
    static std::string scriptGlobal(const char* name);

private:
    test_support::TempFolder m_folder{"app-world"};
    std::string m_root;  // m_folder's path with a trailing "/"
    engine::LogRecorder m_log;
};
