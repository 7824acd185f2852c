#include "StoredSettings.h"

#include "SettingsStore.h"
#include "common/Numbers.h"
#include "common/ProgramState.h"
#include "common/Shorten.h"
#include "serial/MSComm.h"
#include "text/TextTable.h"
#include "text/Texts.h"

namespace storedsettings {
namespace {
QString notANumber(const QString& key, const QString& value) {
    // Read before the language is known: start-up's refusals are in English.
    return texts::get(T::StoredValueNotNumber, TextTable::kEnglish).arg(key, shortened(value));
}
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
} // namespace

PortResult applyPortSettings(const SettingsStore& store, MSComm& comm) {
    using namespace keys;
    const QString settings = store.value(kProperties, kSettings);
    if (!settings.isEmpty()) {
        if (!comm.setSettings(settings))
            return {false, comm.errorString()};
        comm.setPollingInterval(50);
    }

    QString pending; // a failure of "CommPort" waits for the check after "Handshaking"
    const QString port = store.value(kProperties, kCommPort);
    if (!port.isEmpty()) {
        const auto n = numbers::readStrict(port);
        const auto value = n ? numbers::toInt16(*n) : std::nullopt;
        if (!value)
            pending = notANumber(kCommPort, port);
        else if (!comm.setCommPort(*value))
            pending = comm.errorString();
    }

    const QString flow = store.value(kProperties, kHandshaking);
    if (!flow.isEmpty()) {
        const auto n = numbers::readStrict(flow);
        const auto value = n ? numbers::toInt32(*n) : std::nullopt;
        if (!value)
            pending = notANumber(kHandshaking, flow);
        else if (!comm.setHandshaking(*value))
            pending = comm.errorString();
        if (!pending.isEmpty())
            return {false, pending};
    }
    return {};
}

void readProgramOptions(const SettingsStore& store, ProgramState& state) {
    using namespace keys;
    if (const auto echo = numbers::toBool(store.value(kProperties, kEcho)))
        state.EchoOn = *echo;
    if (const auto autoOpen = numbers::toBool(store.value(kProperties, kAuto)))
        state.AutoOpen = *autoOpen;
    if (const auto n = numbers::readStrict(store.value(kProperties, kLanguage))) {
        if (const auto offset = numbers::toInt32(*n))
            state.LanguageOffset = TextTable::isLanguageOffset(*offset) ? *offset : 0;
    }
    state.DesignName = store.value(kProperties, kDesign);
}

bool writeAll(SettingsStore& store, const MSComm& comm, const ProgramState& state) {
    using namespace keys;
    // All seven in memory, then one save: a crash leaves the old or the new set, never a mix.
    store.set(kProperties, kSettings, comm.Settings());
    store.set(kProperties, kCommPort, QString::number(comm.CommPort()));
    store.set(kProperties, kHandshaking, QString::number(comm.Handshaking()));
    store.set(kProperties, kEcho, state.EchoOn ? kTrue : kFalse);
    store.set(kProperties, kAuto, state.AutoOpen ? kTrue : kFalse);
    store.set(kProperties, kLanguage, QString::number(state.LanguageOffset));
    store.set(kProperties, kDesign, state.DesignName);
    return store.save();
}

} // namespace storedsettings
