#pragma once
// A GoogleTest environment holding a QGuiApplication for the whole run: cell
// fonts and colours of grid models need an application object. Register it
// once per test binary:
//     const auto* const kEnvironment =
//         ::testing::AddGlobalTestEnvironment(new testsupport::GuiApplicationEnvironment);

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

namespace testsupport {

class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gui_test";
        static char* argv[] = {name};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace testsupport
