/*
 * Turns the run's options into a timetable of drivers. Each entry holds a frame and a factory, and
 * no driver is constructed until its factory is called.
 */
#include "host/program/HostDriver.h"

#include "host/program/HostDemoScene.h"
#include "host/program/HostLoginDriver.h"
#include "host/program/HostMonsterDriver.h"
#include "host/program/HostUpdateDriver.h"
#include "host/program/HostWorldDriver.h"

std::vector<HostDriver::Start> HostDriver::schedule(const HostOptions& options, HostLog& log) {
    std::vector<Start> starts;
    // A frame of zero or less leaves the driver out; the same test guards each block below.
    if (options.checkUpdateAt > 0) {
        starts.push_back({options.checkUpdateAt, [&log] { return std::make_unique<HostUpdateDriver>(log); }});
    }
    if (options.loginAt > 0) {
        // Log and options are captured by reference, so both must outlive the returned list.
        starts.push_back({options.loginAt, [&log, &options] {
                              return std::make_unique<HostLoginDriver>(log, options.loginServer, options.loginUser);
                          }});
    }
    // Both entries carry the same frame, and the demo scene looks up the current map in its
    // start(), so it has to stay behind the world driver in the list.
    if (options.mapAt > 0) {
        starts.push_back({options.mapAt, [&log, &options] {
                              return std::make_unique<HostWorldDriver>(log, options.mapId, options.paths);
                          }});
        // The demo's picture, on the map just loaded.
        starts.push_back({options.mapAt, [&log] { return std::make_unique<HostDemoScene>(log); }});
    }
    if (options.monsterAt > 0) {
        starts.push_back({options.monsterAt, [&log, &options] {
                              return std::make_unique<HostMonsterDriver>(log, options.monster, options.monsterHues);
                          }});
    }
    return starts;
}
