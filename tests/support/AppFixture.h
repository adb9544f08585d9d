#pragma once

#include "app/AppState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zuvo::test {

// A portable application folder of its own: the executable would sit in
// dir/app, beside Zuvo.ini.
class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        std::filesystem::create_directories(appFolder());
        state = std::make_unique<AppState>(paths());
    }

    std::string appFolder() const { return dir.file("app"); }
    AppPaths paths() const {
        AppPaths p;
        p.exeFolder = appFolder();
        p.exePath = appFolder() + "/zuvo";
        p.appFolder = appFolder();
        p.iniPath = appFolder() + "/Zuvo.ini";
        return p;
    }
    // A fresh process on the same application folder.
    void restart() { state = std::make_unique<AppState>(paths()); }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        if (const colFiles* f = state->filesIfAny())
            for (const clsFile& e : *f)
                out.push_back(e.sFile);
        return out;
    }
    // Creates media files (empty) under dir/media and answers their paths.
    std::vector<std::string> media(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const char* n : names) {
            out.push_back(dir.file(std::string("media/") + n));
            writeBytes(out.back(), "");
        }
        return out;
    }

    TempDir dir;
    std::unique_ptr<AppState> state;
};

} // namespace zuvo::test
