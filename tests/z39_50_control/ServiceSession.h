#pragma once
// A control in session with the scripted fake target, for the tests of the services
// that build on Init: the test scripts what the target answers, drives the control and
// looks at the PDUs the target received.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/TarnicTestSupport.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tools/ztool/OriginDriver.h"

#include <gtest/gtest.h>

#include <string>

class ServiceSession : public testing::Test
{
protected:
    using Event = OriginDriver::Event;
    static constexpr int kWaitMs = tarnictest::kEventWaitMs;

    // Connect and Init; options "y" in the 15th place grant named result sets.
    void openSession(const QByteArray& options = "yyyynnyyynyynny")
    {
        TargetPdus::InitResponse init;
        init.options = options;
        target.expectPdu(TargetPdus::InitRequestTag).reply(TargetPdus::initResponse(init));
        control.setServer(QStringLiteral("127.0.0.1"));
        control.setPort(target.port());
        const std::optional<Event> answer = driver.connectAndInit({}, {}, {});
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(answer->boolArg(7));
    }

    // The next PDU the target receives after the ones already seen.
    QByteArray nextReceived()
    {
        const qsizetype wanted = m_seen + 1;
        FakeTarget::waitUntil([&] { return target.receivedPdus().size() >= wanted; }, kWaitMs);
        const QList<QByteArray> pdus = target.receivedPdus();
        if (pdus.size() < wanted)
            return QByteArray();
        m_seen = wanted;
        return pdus.at(wanted - 1);
    }

    // True when nothing beyond the PDUs already seen arrives within a short while.
    bool nothingMoreReceived(int milliseconds = 200)
    {
        FakeTarget::waitUntil([&] { return target.receivedPdus().size() > m_seen; }, milliseconds);
        return target.receivedPdus().size() == m_seen;
    }

    // Skips the PDUs received so far (the InitRequest).
    void skipReceived() { m_seen = target.receivedPdus().size(); }

    Event await(std::initializer_list<const char*> names)
    {
        std::optional<Event> event = driver.waitFor(names);
        EXPECT_TRUE(event.has_value()) << "no event in time";
        return event.value_or(Event{});
    }

    static std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }
    static std::string spaced(const char* text) { return tarnictest::spaced(text); }

    FakeTarget target;
    Tarnic control;
    OriginDriver driver{control, kWaitMs};

private:
    qsizetype m_seen = 0;
};
