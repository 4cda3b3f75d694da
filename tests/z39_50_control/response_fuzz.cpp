// Feeds arbitrary octets to the control's response dispatcher, as if they had arrived
// from a target: every complete BER element of the input in turn, with handlers that
// read what a host reads (records, scan terms, properties). Nothing may crash, hang or
// grow without bound.

#include "z39_50_control/Tarnic.h"
#include "z39_50_control/TarnicMessageSink.h"
#include "z39_50_control/ber/Ber.h"

#include <cstddef>
#include <cstdint>

namespace {

class DiscardSink : public TarnicMessageSink
{
public:
    void controlMessage(int, const QString&) override {}
};

void readRecords(Tarnic& control)
{
    try {
        int guard = 0;
        do {
            const int length = control.RecordLength();
            control.RecordSyntax();
            control.RecordDatabaseName();
            control.RecrodClass();
            if (length > 0) {
                control.RecordData(0);
                control.RecordData(length - 1);
            }
            control.RecordBytes();
        } while (control.PrepareNextRecord() && ++guard < 100000);
    } catch (const TarnicError&) {
    }
}

void hook(Tarnic& control)
{
    QObject::connect(&control, &Tarnic::OnPresentResponse, [&] { readRecords(control); });
    QObject::connect(&control, &Tarnic::OnSegmentArrive, [&] { readRecords(control); });
    QObject::connect(&control, &Tarnic::OnESResponse, [&] { readRecords(control); });
    QObject::connect(&control, &Tarnic::OnScanResponse, [&](int, int n, int, const QString&) {
        for (int i = -1; i <= n && i < 1000; ++i) {
            try {
                control.Term(i);
            } catch (const TarnicError&) {
            }
        }
    });
    QObject::connect(&control, &Tarnic::OnInitResponse, [&] {
        control.Options();
        control.NamedResultSets();
        control.UsingUnicode();
        control.LibraryCode();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DiscardSink sink;
    Tarnic control;
    control.setMessageSink(&sink);
    hook(control);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype at = 0;
    while (at < input.size()) {
        qsizetype total = 0;
        if (!berPduLength(input.constData() + at, input.size() - at, &total) || total <= 0) {
            control.injectPdu(input.mid(at)); // the malformed rest, once
            break;
        }
        control.injectPdu(input.mid(at, total));
        at += total;
    }
    return 0;
}
