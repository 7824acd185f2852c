// The settings file read at start-up, in any shape a hand edit or a broken disk leaves.
#include "FuzzCheck.h"
#include "common/ProgramState.h"
#include "serial/MSComm.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_storedsettings";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    // The same file is overwritten each run, and Truncate drops what the last input left.
    const QString path = dir.filePath(QStringLiteral("Trackferry.conf"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SettingsStore store(path);
    PosixSerialOs os;
    // The port path function reads from the same store that is under test.
    MSComm comm(os, [&store](int port) { return portpaths::pathFor(store, port); });
    const storedsettings::PortResult port = storedsettings::applyPortSettings(store, comm);
    // Whatever the file holds, the port settings are either applied or come with an error of
    // bounded length. The port number stays within 1 to 16 and the handshaking within 0 to 3.
    FUZZ_CHECK(port.ok || !port.error.isEmpty());
    FUZZ_CHECK(port.error.size() < 600);
    FUZZ_CHECK(comm.CommPort() >= 1 && comm.CommPort() <= 16);
    FUZZ_CHECK(comm.Handshaking() >= 0 && comm.Handshaking() <= 3);
    ProgramState state;
    // A fresh state takes the program options, so no earlier input affects it.
    storedsettings::readProgramOptions(store, state);
    portpaths::pathFor(store, comm.CommPort());
    return 0;
}
