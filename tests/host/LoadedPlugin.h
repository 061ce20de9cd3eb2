#pragma once

#include "VstHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifndef OMBRELANE_VST_PATH
 #error "OMBRELANE_VST_PATH must name the built plug-in library"
#endif

namespace ombrelane::testing
{

/** A test that loads the built plug-in afresh, as a host loads it. */
class LoadedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = load();
        ASSERT_NE (host, nullptr);
    }

    /** Another instance of the plug-in, loaded beside the first. */
    static std::unique_ptr<VstHost> load()
    {
        std::string error;
        auto loaded = VstHost::load (OMBRELANE_VST_PATH, error);
        EXPECT_NE (loaded, nullptr) << error;
        return loaded;
    }

    std::unique_ptr<VstHost> host;
};

} // namespace ombrelane::testing
