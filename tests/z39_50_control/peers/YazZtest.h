#pragma once
// yaz-ztest, the protocol test target of the yaz package, on a free port of 127.0.0.1.
// It scans the words of a file `dummy-words` in its working folder (and exits without
// it), so the harness writes one there.

#include "tests/z39_50_control/peers/PeerProcess.h"

class YazZtest : public PeerProcess
{
public:
    static bool available();
    bool start();
};
