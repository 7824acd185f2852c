/*
 * Holds the program's numbered texts in one hash, built on first use from a list of English and
 * German pairs, and answers lookups either by bare number or by language and number. Each pair is
 * filed twice, with the German under its number plus the German offset that TextTable::offsetOf
 * gives, so text() only has to add that offset to reach the right language. Numbers that no pair
 * uses have no key and give no entry.
 */
#include "TextTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// One numbered pair; table() files both halves, so every listed number has both an English key and
// a German key.
struct Entry {
    int number;
    QString english;
    QString german;
};

// English texts are numbers 1 to 93; the German text of number N is number N + 100.
const QHash<int, QString>& table() {
    // Built by an immediately invoked lambda the first time table() runs. C++ runs the
    // initialisation of a function-local static once, even if several threads arrive together, and
    // the hash is const afterwards.
    static const QHash<int, QString> texts = [] {
        // The numbers need not be contiguous or sorted: the hash is keyed by number, and a number
        // left out simply has no key.
        const Entry entries[] = {
            {1, u"\\ferrydisk.chm"_s, u"\\ferrydisk_de.chm"_s},
            {2, u"&Send"_s, u"&Senden"_s},
            {3, u"Send File (binary)"_s, u"Datei binär senden"_s},
            {4, u"&Receive"_s, u"&Empfangen"_s},
            {5, u"Receive file (binary),  filesize must fit!"_s,
             u"Datei binär empfangen, die Dateigröße muss stimmen!"_s},
            {6, u"Settings: "_s, u"Einstellungen: "_s},
            {7, u"Communications Port Settings"_s, u"COM Port Einstellungen"_s},
            {8, u"Communications Port Status"_s, u"COM Port Status"_s},
            {9, u"Toggles Port. Open (green), Closed (red)"_s,
             u"Port geöffnet (grün), nicht geöffnet (rot)"_s},
            {10, u"&File"_s, u"&Datei"_s},
            {11, u"&Open Log File..."_s, u"&Öffne Log Datei"_s},
            {12, u"&Close Log File"_s, u"S&chließe Log Datei"_s},
            {13, u"&Transmit File (binary)..."_s, u"&Sende Datei (binär)..."_s},
            {14, u"&Receive File (binary)..."_s, u"&Empfange Datei (binär)..."_s},
            {15, u"&CommPort"_s, u"&CommPort"_s},
            {16, u"Port &Open"_s, u"&Öffne Schnittstelle"_s},
            {17, u"&Properties..."_s, u"&Eigenschaften"_s},
            {18, u"C&all"_s, u"&Anruf"_s},
            {19, u"&Dial Phone Number"_s, u"&Wähle Nummer"_s},
            {20, u"&Hang Up Phone"_s, u"&Auflegen"_s},
            {21, u"&Help"_s, u"&Hilfe"_s},
            {22, u"&Contents"_s, u"&Inhalt"_s},
            {23, u"&Search for help on..."_s, u"&Suchen..."_s},
            {25, u"&About"_s, u"&Über"_s},
            {30, u"Properties"_s, u"Eigenschaften"_s},
            {31, u"Open COM Port at startup"_s, u"Öffne Schnittstelle automatisch"_s},
            {32,
             u"Check this box if you want your COM port to be opened when you start the program."_s,
             u"Hier klicken damit die COM Schnittstelle beim Start des Programms automatisch geöffnet wird."_s},
            {33, u"Off"_s, u"Aus"_s},
            {34, u"On"_s, u"Ein"_s},
            {35, u"Connection &Preferences"_s, u"&Verbindungseinstellungen"_s},
            {36, u"Data Bits"_s, u"Daten Bits"_s},
            {37, u"Parity"_s, u"Parität"_s},
            {38, u"&Flow Control"_s, u"&Handshaking"_s},
            {39, u"None"_s, u"Keines"_s},
            {40, u"&Language"_s, u"&Sprache"_s},
            {41, u"Open Log File..."_s, u"Öffne Log Datei..."_s},
            {42, u"Close Log File"_s, u"Schließe Log Datei"_s},
            {43, u"Dial Phone Number..."_s, u"Wähle Telefonnummer..."_s},
            {44, u"Hang Up Phone"_s, u"Auflegen"_s},
            {45, u"Transmit ADF File... (old button)"_s,
             u"Sende ADF Datei... (ursprünglicher Knopf)"_s},
            {46, u"Enter the filesize of the file to be RECEIVED"_s,
             u"Größe der Datei, die EMPFANGEN wird"_s},
            {47, u"Enable Tracks"_s, u"Senden von Tracks"_s},
            {48, u"Enter Phone Number:"_s, u"Telefonnummer eingeben:"_s},
            {49, u"Dial Number"_s, u"Wähle Nummer"_s},
            {50, u"&Cancel"_s, u"&Abbrechen"_s},
            {51, u"until cancelled"_s, u"bis Abbruch"_s},
            {52, u"Enter a positive file size!"_s, u"Positive Dateigröße eingeben!"_s},
            {53, u"Try again"_s, u"Nochmal"_s},
            {54, u"Receive File"_s, u"Empfange Datei"_s},
            {55, u"Replace existing file - "_s, u"Überschreibe vorhandene Datei - "_s},
            {56, u"waiting ..."_s, u"Warte auf Daten ..."_s},
            {58, u"RECEIVING "_s, u"EMPFANGE "_s},
            {59, u"Transfer cancelled!"_s, u"Transfer abgebrochen!"_s},
            {60, u"received"_s, u"empfangen"_s},
            {61, u"Transfer time"_s, u"Transfer Zeit"_s},
            {62, u" for"_s, u" für"_s},
            {64, u"Send ADF File"_s, u"Sende ADF Datei"_s},
            {65, u"sending ..."_s, u"Sende ..."_s},
            {66, u"Transmitting File"_s, u"Sende Datei"_s},
            {67, u"SENDING "_s, u"SENDE "_s},
            {68, u"at "_s, u"mit "_s},
            {69, u"sent!"_s, u"gesendet!"_s},
            {70, u"from track "_s, u"Von Track "_s},
            {71, u" to "_s, u" bis "_s},
            {72, u"Too many tracks! Sending until end of file."_s,
             u"Zu viele Tracks! Sende bis zum Ende der Datei."_s},
            {75, u"About - Trackferry"_s, u"Über - Trackferry"_s},
            {76, u"Trackferry moves Amiga disk images over the serial line"_s,
             u"Trackferry überträgt Amiga-Disketten über die serielle Leitung"_s},
            {77, u"Connect Time"_s, u"Zeit seit Öffnung der Schnittstelle"_s},
            {78, u"Filesize in bytes"_s, u"Dateigröße in Bytes"_s},
            {79, u"DATA LOST! - "_s, u"DATENVERLUST! - "_s},
            {80, u"Open Communications Log File"_s, u"Öffne Kommunikations Log Datei"_s},
            {81, u" not found!"_s, u" nicht gefunden"_s},
            {82, u"Enter New"_s, u"Eingabe"_s},
            {83, u"Different colors for the terminal"_s, u"Verschiedene Farben für das Terminal"_s},
            {84, u"Send another file?"_s, u"Eine weitere Datei senden?"_s},
            {85, u"Yes to repeat, No to exit"_s, u"Ja noch einmal, Nein beenden"_s},
            {86, u"Receive another file?"_s, u"Eine weitere Datei empfangen?"_s},
            {87, u"Check tracks!"_s, u"Tracks überprüfen!"_s},
            {88, u"This is not a standard ADF file!"_s, u"Keine Standard ADF Datei!"_s},
            {89, u"Continue?"_s, u"Fortsetzen?"_s},
            {90, u"Warning!"_s, u"Achtung!"_s},
            {91, u"There is still data in the buffer (at least "_s,
             u"Es befinden sich noch Daten im Puffer (mindestens "_s},
            {92, u"It is recommended to receive the file again."_s,
             u"Es wird empfohlen, die Datei nochmals zu empfangen."_s},
            {93, u"There was a transmission error!"_s,
             u"Ein Übertragungsfehler ist aufgetreten!"_s},
        };
        QHash<int, QString> t;
        for (const Entry& e : entries) {
            t.insert(e.number, e.english);
            // Example: pair 2 puts "&Send" at key 2 and "&Senden" at key 102. The 100 added here
            // must equal offsetOf(Language::German), otherwise text() in German would look up keys
            // that were never filled. QHash::insert replaces, so a number listed twice keeps only
            // its later pair.
            t.insert(e.number + 100, e.german);
        }
        return t;
    }();
    // Callers share this one static hash through a const reference.
    return texts;
}
} // namespace

std::optional<QString> TextTable::entry(int number) {
    // One lookup both tests for the key and fetches the value. An absent key, such as 24 or 124,
    // gives nullopt rather than an empty string, so a caller can tell a missing text from an empty
    // one.
    const auto it = table().constFind(number);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

QString TextTable::text(Language language, int n) {
    // Adds the language's offset, then looks up the sum: English 2 stays key 2 ("&Send") and
    // German 2 becomes key 102 ("&Senden"). A number without a pair, such as 24, yields an empty
    // QString in both languages. There is no fallback from German to English here, and none is
    // needed for listed numbers, since each has both halves.
    return entry(offsetOf(language) + n).value_or(QString());
}
