/*
 * Gives every text of the program, named by a T value, in English or German, drawn from two
 * sources. Ids below T::StatusPanel are numbers in the TextTable, whose German twins sit 100
 * higher. Ids from StatusPanel on are looked up in a hash of own entries that ownTexts() builds
 * once from the array below. get() chooses the source by comparing the id with kFirstOwn, all()
 * lists the ids both sources cover, and sameInBothLanguages() reports whether a text reads alike
 * in both languages. Own entries may leave their German empty to share the English wording.
 */
#include "Texts.h"

#include "TextTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace texts {
namespace {
// One own text. Its id is stored with the two wordings, and the loop that builds the hash reads it
// as the key. The copy in the hash keeps the id too, though get() and sameInBothLanguages() read
// only the strings.
struct Own {
    // The enum value that keys the entry in the hash; a value missing from the array, or listed
    // twice, changes what get() returns for that id.
    T id;
    // The wording returned for English, and for German whenever german is empty. Every entry in
    // the array below fills it; a missing id yields a default Own in which it too is empty.
    QString english;
    // Read only when German is asked for. Leaving it empty is also what makes
    // sameInBothLanguages() answer true for the entry.
    QString german; // empty: the same wording in both languages
};

// Own texts by id, built on the first call and kept for the rest of the run. C++ runs the
// initialisation of a function-local static exactly once, even when several threads make the first
// call together. The hash is const afterwards, so later calls only read it, and callers reach it
// through a const reference to the one static object.
const QHash<T, Own>& ownTexts() {
    // An immediately invoked lambda lets the static be declared const while still being filled by
    // a loop; the lambda's local array and working hash exist only during that one call.
    static const QHash<T, Own> table = [] {
        // The entries are grouped by subject under comments, but their order has no effect on
        // lookup, since the hash is keyed by id. Many wordings hold numbered placeholders such as
        // %1 and %2, which get() returns untouched. Some keep leading or trailing spaces or
        // punctuation, such as StatusPanel "Status: ", PromptInputLen " InputLen:" and FindingIn
        // ", in %1", and CompanionSteps holds HTML paragraphs. These characters are part of the
        // returned text, so edits must keep them.
        const Own entries[] = {
            // One wording for every language.
            {T::StatusPanel, u"Status: "_s, {}},
            {T::StatusPanelCaption, u"Status:"_s, {}},
            {T::SettingsPanelCaption, u"Settings:"_s, {}},
            {T::TransferStatus, u"Transfer Status"_s, {}},
            {T::DataCannotBeSent, u"Data cannot be sent"_s, {}},
            {T::MenuExit, u"E&xit"_s, {}},
            {T::MenuLineDiagnostics, u"&MSComm"_s, {}},
            {T::MenuInputLen, u"&InputLen..."_s, {}},
            {T::MenuRThreshold, u"&RThreshold..."_s, {}},
            {T::MenuSThreshold, u"&SThreshold..."_s, {}},
            {T::MenuParityReplace, u"P&arityReplace..."_s, {}},
            {T::MenuDtrEnable, u"&DTREnable"_s, {}},
            {T::MenuCdHolding, u"&CDHolding..."_s, {}},
            {T::MenuCtsHolding, u"CTSH&olding..."_s, {}},
            {T::MenuDsrHolding, u"DSRHo&lding..."_s, {}},
            {T::PortLabel, u"Port:"_s, {}},
            {T::BaudrateFrame, u"&Baudrate"_s, {}},
            {T::EchoFrame, u"&Echo"_s, {}},
            {T::Ok, u"&OK"_s, {}},
            {T::StopBitsLabel, u"Stop Bits:"_s, {}},
            {T::DesignFrame, u"&Design"_s, {}},
            {T::FlowXonXoff, u"Xon/Xoff"_s, {}},
            {T::FlowRtsCts, u"RTS/CTS"_s, {}},
            {T::FlowXonRts, u"Xon/RTS"_s, {}},
            {T::EventCts, u"Change in CTS Detected"_s, {}},
            {T::EventDsr, u"Change in DSR Detected"_s, {}},
            {T::EventCd, u"Change in CD Detected"_s, {}},
            {T::EventRing, u"The Phone is Ringing"_s, {}},
            {T::EventEof, u"End of File Detected"_s, {}},
            {T::ErrorBreak, u"Break Received"_s, {}},
            {T::ErrorCtsTimeout, u"CTS Timeout"_s, {}},
            {T::ErrorDsrTimeout, u"DSR Timeout"_s, {}},
            {T::ErrorFrame, u"Framing Error"_s, {}},
            {T::ErrorOverrun, u"Overrun Error"_s, {}},
            {T::ErrorCdTimeout, u"Carrier Detect Timeout"_s, {}},
            {T::ErrorRxOver, u"Receive Buffer Overflow"_s, {}},
            {T::ErrorRxParity, u"Parity Error"_s, {}},
            {T::ErrorTxFull, u"Transmit Buffer Full"_s, {}},
            {T::ErrorDcb, u"Error retrieving DCB"_s, {}},
            {T::ErrorUnknown, u"Unknown error or event"_s, {}},
            {T::PromptInputLen, u" InputLen:"_s, {}},
            {T::PromptRThreshold, u" RThreshold:"_s, {}},
            {T::PromptSThreshold, u" SThreshold Value"_s, {}},
            {T::PromptParityReplace, u" Replace Character"_s, {}},
            {T::CaptionInputLen, u"InputLen"_s, {}},
            {T::CaptionRThreshold, u"RThreshold"_s, {}},
            {T::CaptionSThreshold, u"SThreshold"_s, {}},
            {T::CaptionParityReplace, u"ParityReplace"_s, {}},
            {T::ReadOutCd, u"CDHolding = "_s, {}},
            {T::ReadOutCts, u"CTSHolding = "_s, {}},
            {T::ReadOutDsr, u"DSRHolding = "_s, {}},
            {T::True, u"True"_s, {}},
            {T::False, u"False"_s, {}},

            // Names a screen reader speaks.
            {T::PortOpenName, u"Port open"_s, u"Schnittstelle geöffnet"_s},
            {T::PortClosedName, u"Port closed"_s, u"Schnittstelle geschlossen"_s},
            {T::StartTrackName, u"Start Track"_s, {}},
            {T::EndTrackName, u"End Track"_s, {}},
            {T::ReceiveSizeName, u"Receive size"_s, u"Empfangsgröße"_s},
            {T::TerminalName, u"Terminal"_s, u"Terminalfenster"_s},
            {T::BaudrateName, u"Baudrate"_s, u"Baudrate (Bit/s)"_s},
            {T::LanguageName, u"Language"_s, u"Sprache"_s},
            {T::DesignName, u"Design"_s, u"Farbschema"_s},
            {T::DeviceName, u"Device"_s, u"Gerät"_s},
            {T::ProgressName, u"Progress"_s, u"Fortschritt"_s},
            {T::DeviceLabel, u"De&vice:"_s, u"&Gerät:"_s},

            // The port.
            {T::PortNotOpen, u"The port is not open"_s, u"Die Schnittstelle ist nicht geöffnet"_s},
            {T::PortOpenCloseFirst, u"The port is open: close it first"_s,
             u"Die Schnittstelle ist geöffnet: zuerst schließen"_s},
            {T::PortAlreadyOpen, u"The port is already open"_s,
             u"Die Schnittstelle ist bereits geöffnet"_s},
            {T::InvalidPortNumber, u"Invalid port number %1: choose a port from 1 to 16"_s,
             u"Ungültige Schnittstellennummer %1: eine Schnittstelle von 1 bis 16 wählen"_s},
            {T::InvalidFlowControl,
             u"Invalid flow control %1: use 0 (none), 1 (Xon/Xoff), 2 (RTS/CTS) or 3 (Xon/RTS)"_s,
             u"Ungültiges Handshaking %1: 0 (keines), 1 (Xon/Xoff), 2 (RTS/CTS) oder 3 (Xon/RTS) "
             u"verwenden"_s},
            {T::InputLenNegative, u"InputLen cannot be negative"_s,
             u"InputLen darf nicht negativ sein"_s},
            {T::InputModeInvalid, u"InputMode must be 0 (text) or 1 (binary)"_s,
             u"InputMode muss 0 (Text) oder 1 (binär) sein"_s},
            {T::RThresholdNegative, u"RThreshold cannot be negative"_s,
             u"RThreshold darf nicht negativ sein"_s},
            {T::SThresholdNegative, u"SThreshold cannot be negative"_s,
             u"SThreshold darf nicht negativ sein"_s},
            {T::ParityReplaceInvalid, u"ParityReplace takes a single Latin-1 character"_s,
             u"ParityReplace nimmt ein einzelnes Latin-1-Zeichen"_s},
            {T::NoModemLines, u"This device has no modem status lines"_s,
             u"Dieses Gerät hat keine Modem-Statusleitungen"_s},
            {T::OutBufferCountDiscard, u"OutBufferCount can only be set to 0 (discard)"_s,
             u"OutBufferCount kann nur auf 0 (verwerfen) gesetzt werden"_s},
            {T::ReadError, u"Read error"_s, u"Lesefehler"_s},
            {T::WriteError, u"Write error"_s, u"Schreibfehler"_s},
            {T::FailureOnDevice, u"%1 on %2: %3"_s, u"%1 an %2: %3"_s},
            {T::DeviceHungUp, u"The device %1 hung up (unplugged or closed)"_s,
             u"Das Gerät %1 hat aufgelegt (abgezogen oder geschlossen)"_s},
            {T::NoSuchDevice, u"No such device: %1"_s, u"Gerät nicht gefunden: %1"_s},
            {T::PermissionDenied,
             u"Permission denied: %1 (add your user to the group dialout, then log in again)"_s,
             u"Zugriff verweigert: %1 (den Benutzer in die Gruppe dialout aufnehmen und neu "
             u"anmelden)"_s},
            {T::PortBusy, u"Port in use: %1 is busy"_s,
             u"Schnittstelle belegt: %1 ist in Gebrauch"_s},
            {T::PortLocked, u"Port in use: %1 is open in another program"_s,
             u"Schnittstelle belegt: %1 ist in einem anderen Programm geöffnet"_s},
            {T::CannotOpenDevice, u"Cannot open %1: %2"_s, u"%1 kann nicht geöffnet werden: %2"_s},
            {T::NotASerialDevice, u"Not a serial device: %1"_s,
             u"Keine serielle Schnittstelle: %1"_s},
            {T::CannotReadPortSettings, u"Cannot read the port's settings: %1"_s,
             u"Die Einstellungen der Schnittstelle können nicht gelesen werden: %1"_s},
            {T::PortRefusedSettings, u"The port refused the settings %1: %2"_s,
             u"Die Schnittstelle lehnt die Einstellungen %1 ab: %2"_s},
            {T::InvalidSettings,
             u"Invalid port settings \"%1\": expected speed, parity, data bits and stop bits "
             u"separated by commas, such as %2"_s,
             u"Ungültige Einstellungen \"%1\": erwartet werden Geschwindigkeit, Parität, Datenbits "
             u"und Stoppbits, durch Kommas getrennt, etwa %2"_s},
            {T::InvalidSpeed,
             u"Invalid speed \"%1\": give the bit rate as a whole number, such as 9600 or 115200"_s,
             u"Ungültige Geschwindigkeit \"%1\": die Bitrate als ganze Zahl angeben, etwa 9600 "
             u"oder 115200"_s},
            {T::ParityMissing,
             u"The parity is missing from \"%1\": choose Even, Odd, None, Mark or Space"_s,
             u"In \"%1\" fehlt die Parität: Even, Odd, None, Mark oder Space wählen"_s},
            {T::InvalidParity, u"Invalid parity \"%1\": use E, O, N, M or S"_s,
             u"Ungültige Parität \"%1\": E, O, N, M oder S verwenden"_s},
            {T::DataBits4Unsupported,
             u"4 data bits are not supported by the serial ports of this system: choose 5, 6, 7 "
             u"or 8"_s,
             u"4 Datenbits können die seriellen Schnittstellen dieses Systems nicht: 5, 6, 7 "
             u"oder 8 wählen"_s},
            {T::InvalidDataBits, u"Invalid number of data bits \"%1\": choose 5, 6, 7 or 8"_s,
             u"Ungültige Zahl von Datenbits \"%1\": 5, 6, 7 oder 8 wählen"_s},
            {T::StopBits15Unsupported,
             u"1.5 stop bits are only possible with 5 data bits on this system: choose 1 or 2 "
             u"stop bits"_s,
             u"1,5 Stoppbits sind auf diesem System nur mit 5 Datenbits möglich: 1 oder 2 "
             u"Stoppbits wählen"_s},
            {T::InvalidStopBits, u"Invalid number of stop bits \"%1\": choose 1, 1.5 or 2"_s,
             u"Ungültige Zahl von Stoppbits \"%1\": 1, 1.5 oder 2 wählen"_s},

            // Settings.
            {T::StoredValueNotNumber,
             u"The stored %1 value \"%2\" is not a whole number in range"_s,
             u"Der gespeicherte Wert %1 \"%2\" ist keine ganze Zahl im gültigen Bereich"_s},
            {T::SettingsFileNotRegular,
             u"%1 is not a regular file; Trackferry starts with its default settings and cannot "
             u"save them"_s,
             u"%1 ist keine gewöhnliche Datei; Trackferry startet mit den Standardeinstellungen "
             u"und kann sie nicht speichern"_s},
            {T::SettingsFileTooLarge,
             u"%1 is larger than %2 KB, far more than settings take; Trackferry starts with its "
             u"default settings and leaves the file as it is"_s,
             u"%1 ist größer als %2 KB, weit mehr als Einstellungen brauchen; Trackferry startet "
             u"mit den Standardeinstellungen und lässt die Datei, wie sie ist"_s},
            {T::CannotSaveSettings,
             u"Cannot save the settings in %1 (check that the folder exists, is a folder and can "
             u"be written)"_s,
             u"Die Einstellungen können nicht in %1 gespeichert werden (prüfen, ob der Ordner "
             u"existiert, ein Ordner ist und beschrieben werden kann)"_s},
            {T::CannotSaveSettingsBecause, u"Cannot save the settings: %1"_s,
             u"Die Einstellungen können nicht gespeichert werden: %1"_s},

            // Files and transfers.
            {T::NoLogOpen, u"No log file is open"_s, u"Keine Log Datei geöffnet"_s},
            {T::CannotDelete, u"Cannot delete %1: %2"_s, u"%1 kann nicht gelöscht werden: %2"_s},
            {T::CannotOpenFile, u"Cannot open %1: %2"_s, u"%1 kann nicht geöffnet werden: %2"_s},
            {T::CannotReadFile, u"Cannot read %1: %2"_s, u"%1 kann nicht gelesen werden: %2"_s},
            {T::FileGotShorter, u"the file got shorter"_s, u"die Datei ist kürzer geworden"_s},
            {T::FileGrew, u"the file grew while it was sent"_s,
             u"die Datei ist beim Senden gewachsen"_s},
            {T::SizeUnknown,
             u"%1 does not tell its size (a file of the system, such as in /proc) and cannot be "
             u"sent as it is: copy it into an ordinary file and send that"_s,
             u"%1 nennt seine Größe nicht (eine Datei des Systems, etwa in /proc) und kann so "
             u"nicht gesendet werden: in eine gewöhnliche Datei kopieren und diese senden"_s},
            {T::CannotCreateFile, u"Cannot create %1: %2"_s,
             u"%1 kann nicht angelegt werden: %2"_s},
            {T::CannotWriteFile, u"Cannot write %1: %2"_s,
             u"%1 kann nicht geschrieben werden: %2"_s},
            {T::NotAFile, u"%1 is not a file"_s, u"%1 ist keine Datei"_s},
            {T::NotARegularFile,
             u"%1 is not a regular file (a folder, a device, a pipe or a broken link); choose "
             u"another name"_s,
             u"%1 ist keine gewöhnliche Datei (ein Ordner, ein Gerät, eine Pipe oder ein "
             u"verwaister Link); einen anderen Namen wählen"_s},
            {T::LogNotARegularFile,
             u"%1 is not a regular file (a folder, a device, a pipe or a socket) and cannot "
             u"hold a log; choose another name"_s,
             u"%1 ist keine gewöhnliche Datei (ein Ordner, ein Gerät, eine Pipe oder ein Socket) "
             u"und kann kein Log aufnehmen; einen anderen Namen wählen"_s},
            {T::NotDuringSend,
             u"Not while a file is being sent: this would change the line in the middle of the "
             u"transfer. Wait for the end of the send, or cancel it."_s,
             u"Nicht während eine Datei gesendet wird: das würde die Leitung mitten in der "
             u"Übertragung ändern. Das Ende abwarten oder das Senden abbrechen."_s},
            {T::KeysNotDuringSend, u"keys are not sent while a file is being sent"_s,
             u"Tasten werden nicht gesendet, während eine Datei gesendet wird"_s},
            {T::PortWasClosed, u"The port was closed"_s, u"Die Schnittstelle wurde geschlossen"_s},
            {T::NothingToSend,
             u"Nothing to send: track %1 starts beyond the end of the file (%2 Bytes)."_s,
             u"Nichts zu senden: Track %1 beginnt hinter dem Ende der Datei (%2 Bytes)."_s},
            {T::SizeTooLarge, u"The file size is too large (at most 2147483647 bytes)!"_s,
             u"Die Dateigröße ist zu groß (höchstens 2147483647 Bytes)!"_s},
            {T::LeftoverInAll, u"\u2026 (%1 bytes in all)"_s, u"\u2026 (insgesamt %1 Bytes)"_s},
            {T::ValueOutOfRange,
             u"The value %1 does not fit: give a whole number from 0 to 32767"_s,
             u"Der Wert %1 passt nicht: eine ganze Zahl von 0 bis 32767 angeben"_s},

            // Help and About.
            {T::NoHelp,
             u"Unable to display Help Contents. There is no Help associated with this project."_s,
             {}},
            {T::CannotOpenHelp, u"Cannot open the help file %1 (missing or not a help file)"_s,
             u"Die Hilfedatei %1 kann nicht geöffnet werden (fehlt oder ist keine Hilfedatei)"_s},
            {T::HelpTitle, u"Trackferry Help"_s, u"Trackferry Hilfe"_s},
            {T::HelpContentsTab, u"&Contents"_s, u"&Inhalt"_s},
            {T::HelpIndexTab, u"In&dex"_s, u"Stich&wörter"_s},
            {T::HelpSearchTab, u"&Search"_s, u"&Suchen"_s},
            {T::HelpBack, u"Back"_s, u"Zurück"_s},
            {T::HelpForward, u"Forward"_s, u"Vorwärts"_s},
            {T::HelpFindInIndex, u"Type a keyword"_s, u"Stichwort eingeben"_s},
            {T::HelpFindWords, u"Words to find"_s, u"Gesuchte Wörter"_s},
            {T::HelpNothingFound, u"No page holds these words."_s,
             u"Keine Seite enthält diese Wörter."_s},
            {T::HelpPageName, u"Help page"_s, u"Hilfeseite"_s},
            {T::AboutCredits, u"Free software: GNU GPL, version 3 or later"_s,
             u"Freie Software: GNU GPL, Version 3 oder später"_s},
            {T::AboutContact,
             u"Problems and ideas: see \"Reporting a problem\" in the help or in the README"_s,
             u"Fehler und Ideen: siehe \"Fehler melden\" in der Hilfe oder in der README"_s},
            {T::AboutLogoName, u"Trackferry logo"_s, u"Trackferry-Logo"_s},
            {T::RateDone, u"%1 KB"_s, {}},
            {T::RateDoneOf, u"%1 KB of %2 KB"_s, u"%1 KB von %2 KB"_s},
            {T::RateBytesPerSecond, u"%1 B/s"_s, {}},
            {T::RateLeft, u"%1 left"_s, u"noch %1"_s},
            {T::RateName, u"Rate and time left"_s, u"Rate und Restzeit"_s},
            {T::DiskLine, u"Disk: "_s, u"Diskette: "_s},
            {T::DiskNdos, u"NDOS (not a DOS disk)"_s, u"NDOS (keine DOS-Diskette)"_s},
            {T::DiskNotDos, u"not a DOS disk"_s, u"keine DOS-Diskette"_s},
            {T::DiskOfs, u"OFS"_s, {}},
            {T::DiskFfs, u"FFS"_s, {}},
            {T::DiskOfsIntl, u"OFS, international"_s, {}},
            {T::DiskFfsIntl, u"FFS, international"_s, {}},
            {T::DiskOfsDc, u"OFS, international, directory cache"_s,
             u"OFS, international, Verzeichnis-Cache"_s},
            {T::DiskFfsDc, u"FFS, international, directory cache"_s,
             u"FFS, international, Verzeichnis-Cache"_s},
            {T::DiskOfsLong, u"OFS, long names"_s, u"OFS, lange Namen"_s},
            {T::DiskFfsLong, u"FFS, long names"_s, u"FFS, lange Namen"_s},
            {T::DiskBootable, u"bootable"_s, u"bootfähig"_s},
            {T::DiskNotBootable, u"not bootable (boot block checksum wrong)"_s,
             u"nicht bootfähig (Bootblock-Prüfsumme falsch)"_s},
            {T::DiskVolume, u"volume \"%1\""_s, u"Name \"%1\""_s},
            {T::DiskNoRoot, u"no valid root block"_s, u"kein gültiger Root-Block"_s},
            {T::ArchiveUnreadable, u"%1 cannot be unpacked: %2"_s,
             u"%1 kann nicht entpackt werden: %2"_s},
            {T::ArchiveTruncated, u"the file is damaged or cut short"_s,
             u"die Datei ist beschädigt oder abgeschnitten"_s},
            {T::ArchiveTooLarge,
             u"%1 in %2 unpacks to more than 4 MB; no disk image is that large, so nothing is sent."_s,
             u"%1 in %2 wird entpackt größer als 4 MB; so groß ist kein Diskettenabbild, darum wird nichts gesendet."_s},
            {T::ArchiveNoImage, u"%1 holds no disk image (no .adf file)."_s,
             u"%1 enthält kein Diskettenabbild (keine .adf-Datei)."_s},
            {T::DmsNeedsXdms,
             u"%1 is a DMS image. To send it, install the program xdms (Debian package xdms)."_s,
             u"%1 ist ein DMS-Abbild. Um es zu senden, das Programm xdms installieren (Debian-Paket xdms)."_s},
            {T::ArchivePickTitle, u"Choose a Disk Image"_s, u"Diskettenabbild wählen"_s},
            {T::ArchivePickPrompt, u"%1 holds several disk images. Which one?"_s,
             u"%1 enthält mehrere Diskettenabbilder. Welches?"_s},
            {T::MenuReceiveSeries, u"Receive Disk &Series..."_s, u"Disketten&serie empfangen..."_s},
            {T::SeriesFolderTitle, u"Folder for the Disk Series"_s,
             u"Ordner für die Diskettenserie"_s},
            {T::SeriesNotAFolder, u"%1 is not a folder that can be written to."_s,
             u"%1 ist kein beschreibbarer Ordner."_s},
            {T::SeriesTitle, u"Receive Disk Series - %1"_s, u"Diskettenserie empfangen - %1"_s},
            {T::SeriesWaiting, u"Waiting for disk %1 of the series"_s,
             u"Warte auf Diskette %1 der Serie"_s},
            {T::SeriesIncomplete, u"(incomplete)"_s, u"(unvollständig)"_s},
            {T::SeriesLine, u"Disk %1 of the series: %2, %3, CRC32: %4, %5"_s,
             u"Diskette %1 der Serie: %2, %3, CRC32: %4, %5"_s},
            {T::SeriesNoVolume, u"no volume name"_s, u"kein Diskettenname"_s},
            {T::SeriesNotChecked, u"not checked (no Amiga filesystem)"_s,
             u"nicht geprüft (kein Amiga-Dateisystem)"_s},
            {T::SeriesTransmissionError, u"transmission error (receive this disk again)"_s,
             u"Übertragungsfehler (diese Diskette erneut empfangen)"_s},
            {T::SeriesDuplicate, u"duplicate of %1"_s, u"Duplikat von %1"_s},
            {T::SeriesKeptIncomplete,
             u"Disk %1 of the series is incomplete (%2 of %3 bytes) and was kept as %4."_s,
             u"Diskette %1 der Serie ist unvollständig (%2 von %3 Bytes) und wurde als %4 behalten."_s},
            {T::SeriesCannotName,
             u"Disk %1 of the series could not be named %2 (%3); it stays as %4."_s,
             u"Diskette %1 der Serie konnte nicht %2 genannt werden (%3); sie bleibt %4."_s},
            {T::CatalogueTooLarge,
             u"it is larger than 16 MB, more than a catalogue of disks holds; start the series in another folder"_s,
             u"er ist größer als 16 MB, mehr als ein Diskettenkatalog enthält; die Serie in einem anderen Ordner beginnen"_s},
            {T::ArchiveMemberGone, u"%1 is no longer in %2."_s, u"%1 ist nicht mehr in %2."_s},
            {T::NothingInFile, u"%1 is empty: there is nothing to send."_s,
             u"%1 ist leer: es gibt nichts zu senden."_s},
            {T::CommandLineNoDisplay,
             u"Trackferry is a graphical program and needs a display, but none was found "
             u"(DISPLAY and WAYLAND_DISPLAY are not set). Start it on the desktop, or over ssh "
             u"with ssh -X."_s,
             u"Trackferry ist ein grafisches Programm und braucht eine Anzeige, aber es wurde "
             u"keine gefunden (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt). Auf dem Desktop "
             u"starten oder über ssh mit ssh -X."_s},
            {T::CatalogueNotRegular, u"it is not a regular file"_s,
             u"er ist keine gewöhnliche Datei"_s},
            {T::CatalogueChanged, u"it was changed by another program meanwhile"_s,
             u"er wurde inzwischen von einem anderen Programm geändert"_s},
            {T::SeriesCatalogueRefused,
             u"The catalogue %1 is left alone: %2. The disks of the series are saved without it."_s,
             u"Der Katalog %1 bleibt unberührt: %2. Die Disketten der Serie werden ohne ihn gespeichert."_s},
            {T::SeriesDiskIn, u"disk %1 of the series into %2"_s,
             u"Diskette %1 der Serie nach %2"_s},
            {T::SeriesStray,
             u"(%1 bytes before disk %2 of the series are no part of a disk: shown above, not saved.)"_s,
             u"(%1 Bytes vor Diskette %2 der Serie gehören zu keiner Diskette: oben gezeigt, nicht gespeichert.)"_s},
            {T::SeriesCatalogueFailed, u"The catalogue %1 could not be written: %2"_s,
             u"Der Katalog %1 konnte nicht geschrieben werden: %2"_s},
            {T::SeriesEndedOne, u"Disk series ended: 1 disk saved in %1."_s,
             u"Diskettenserie beendet: 1 Diskette in %1 gespeichert."_s},
            {T::SeriesEnded, u"Disk series ended: %1 disks saved in %2."_s,
             u"Diskettenserie beendet: %1 Disketten in %2 gespeichert."_s},
            {T::MenuLookInside, u"Look &Inside a Disk Image..."_s, u"Diskette &ansehen..."_s},
            {T::LookInsideTitle, u"Look Inside a Disk Image"_s, u"Diskette ansehen"_s},
            {T::ContentsTitle, u"Disk contents - %1"_s, u"Disketteninhalt - %1"_s},
            {T::ContentsName, u"Name"_s, {}},
            {T::ContentsSize, u"Size"_s, u"Größe"_s},
            {T::ContentsDate, u"Date"_s, u"Datum"_s},
            {T::ContentsProtection, u"Protection"_s, u"Schutzbits"_s},
            {T::ContentsComment, u"Comment"_s, u"Kommentar"_s},
            {T::ContentsCheck, u"Check"_s, u"Prüfung"_s},
            {T::ContentsDamaged, u"damaged"_s, u"beschädigt"_s},
            {T::ContentsSaved, u"%1 saved as %2 (%3 bytes)."_s,
             u"%1 als %2 gespeichert (%3 Bytes)."_s},
            {T::ContentsSavedDamaged,
             u"%1 was saved as %2, but the check found damage in it: %3. The saved bytes may be wrong."_s,
             u"%1 wurde als %2 gespeichert, aber die Prüfung fand darin Schäden: %3. Die gespeicherten Bytes können falsch sein."_s},
            {T::ContentsFiles, u"&Files on the disk:"_s, u"&Dateien auf der Diskette:"_s},
            {T::ContentsFindings, u"Findings of the &check:"_s, u"Befunde der &Prüfung:"_s},
            {T::ContentsNoFindings, u"No damage found."_s, u"Keine Schäden gefunden."_s},
            {T::ContentsSaveAs, u"&Save File As..."_s, u"Datei &speichern unter..."_s},
            {T::ContentsClose, u"Close"_s, u"Schließen"_s},
            {T::ContentsSaveTitle, u"Save a File From the Disk"_s,
             u"Datei von der Diskette speichern"_s},
            {T::ContentsPickFile, u"Choose a file (not a folder) in the list first."_s,
             u"Zuerst eine Datei (kein Verzeichnis) in der Liste wählen."_s},
            {T::ContentsNotAnImage,
             u"%1 is not a disk image: only files of 901120 bytes (DD) or 1802240 bytes (HD) are."_s,
             u"%1 ist kein Diskettenabbild: das sind nur Dateien mit 901120 Bytes (DD) oder 1802240 Bytes (HD)."_s},
            {T::ContentsNoFilesystem,
             u"%1 holds no Amiga filesystem that can be read (OFS or FFS, DOS0 to DOS5)."_s,
             u"%1 enthält kein lesbares Amiga-Dateisystem (OFS oder FFS, DOS0 bis DOS5)."_s},
            {T::ContentsCannotRead, u"%1 cannot be read: %2"_s,
             u"%1 kann nicht gelesen werden: %2"_s},
            {T::ContentsCannotSave, u"%1 cannot be written: %2"_s,
             u"%1 kann nicht geschrieben werden: %2"_s},
            {T::ContentsPartly,
             u"Only %1 of the %2 bytes of this file could be read from the disk; they were saved."_s,
             u"Nur %1 der %2 Bytes dieser Datei waren auf der Diskette lesbar; sie wurden gespeichert."_s},
            {T::DiskUnknownVariant, u"DOS%1 (unknown variant)"_s, u"DOS%1 (unbekannte Variante)"_s},
            {T::DiskNoBootCode, u"not bootable"_s, u"nicht bootfähig"_s},
            {T::DiskVolumeDamaged, u"volume \"%1\" (name damaged)"_s,
             u"Name \"%1\" (beschädigt)"_s},
            {T::DiskFilesOne, u"1 file"_s, u"1 Datei"_s},
            {T::DiskFilesMany, u"%1 files"_s, u"%1 Dateien"_s},
            {T::DiskFoldersOne, u"in 1 folder"_s, u"in 1 Verzeichnis"_s},
            {T::DiskFoldersMany, u"in %1 folders"_s, u"in %1 Verzeichnissen"_s},
            {T::DiskBlocksUsed, u"%1 of %2 blocks used"_s, u"%1 von %2 Blöcken belegt"_s},
            {T::DiskNoDamage, u"no damage found"_s, u"keine Schäden gefunden"_s},
            {T::DiskDamaged, u"damaged: %1"_s, u"beschädigt: %1"_s},
            {T::DamageChecksumOne, u"1 block fails its checksum (%1)"_s,
             u"1 Block mit falscher Prüfsumme (%1)"_s},
            {T::DamageChecksumMany, u"%1 blocks fail their checksum (%2)"_s,
             u"%1 Blöcke mit falscher Prüfsumme (%2)"_s},
            {T::DamageTypeOne, u"1 block is not what its pointer promises (%1)"_s,
             u"1 Block ist nicht, was sein Zeiger verspricht (%1)"_s},
            {T::DamageTypeMany, u"%1 blocks are not what their pointers promise (%2)"_s,
             u"%1 Blöcke sind nicht, was ihre Zeiger versprechen (%2)"_s},
            {T::DamageRangeOne, u"1 pointer leads off the disk (in block %1)"_s,
             u"1 Zeiger führt aus der Diskette hinaus (in Block %1)"_s},
            {T::DamageRangeMany, u"%1 pointers lead off the disk (in blocks %2)"_s,
             u"%1 Zeiger führen aus der Diskette hinaus (in Blöcken %2)"_s},
            {T::DamageLoopOne, u"1 chain leads back into itself (at block %1)"_s,
             u"1 Kette führt in sich selbst zurück (bei Block %1)"_s},
            {T::DamageLoopMany, u"%1 chains lead back into themselves (at blocks %2)"_s,
             u"%1 Ketten führen in sich selbst zurück (bei Blöcken %2)"_s},
            {T::DamageChainOne, u"1 broken chain (block %1)"_s,
             u"1 unterbrochene Kette (Block %1)"_s},
            {T::DamageChainMany, u"%1 broken chains (blocks %2)"_s,
             u"%1 unterbrochene Ketten (Blöcke %2)"_s},
            {T::DamageSizeOne, u"1 file's blocks do not match its size (header %1)"_s,
             u"1 Datei, deren Blöcke nicht zu ihrer Größe passen (Kopfblock %1)"_s},
            {T::DamageSizeMany, u"%1 files' blocks do not match their sizes (headers %2)"_s,
             u"%1 Dateien, deren Blöcke nicht zu ihrer Größe passen (Kopfblöcke %2)"_s},
            {T::DamageSharedOne, u"1 block is claimed twice (%1)"_s,
             u"1 Block wird doppelt beansprucht (%1)"_s},
            {T::DamageSharedMany, u"%1 blocks are claimed twice (%2)"_s,
             u"%1 Blöcke werden doppelt beansprucht (%2)"_s},
            {T::DamageNameOne, u"1 damaged name (block %1)"_s, u"1 beschädigter Name (Block %1)"_s},
            {T::DamageNameMany, u"%1 damaged names (blocks %2)"_s,
             u"%1 beschädigte Namen (Blöcke %2)"_s},
            {T::DamageUsedFreeOne, u"1 block in use is free in the bitmap (%1)"_s,
             u"1 belegter Block ist in der Bitmap frei (%1)"_s},
            {T::DamageUsedFreeMany, u"%1 blocks in use are free in the bitmap (%2)"_s,
             u"%1 belegte Blöcke sind in der Bitmap frei (%2)"_s},
            {T::DamageUnusedOne, u"1 block is marked used but unused (%1)"_s,
             u"1 Block ist als belegt markiert, aber unbenutzt (%1)"_s},
            {T::DamageUnusedMany, u"%1 blocks are marked used but unused (%2)"_s,
             u"%1 Blöcke sind als belegt markiert, aber unbenutzt (%2)"_s},
            {T::DamageBitmapOne, u"the bitmap is not valid (block %1)"_s,
             u"die Bitmap ist nicht gültig (Block %1)"_s},
            {T::DamageBitmapMany, u"%1 bitmap faults (blocks %2)"_s,
             u"%1 Fehler der Bitmap (Blöcke %2)"_s},
            {T::FindingIn, u", in %1"_s, {}},
            {T::FindingInRoot, u", in the root folder"_s, u", im Hauptverzeichnis"_s},
            {T::DropOneFile, u"Drop one file to send it, not several files or a folder."_s,
             u"Zum Senden eine einzelne Datei ablegen, nicht mehrere oder einen Ordner."_s},
            {T::TransferEndedSummary, u"Trackferry: the transfer has ended"_s,
             u"Trackferry: die Übertragung ist beendet"_s},
            {T::CommandLineAbout,
             u"A serial terminal that moves Amiga disk images over a null-modem line."_s,
             u"Ein serielles Terminal, das Amiga-Diskettenabbilder über ein Nullmodemkabel "
             u"überträgt."_s},
            {T::CommandLineTry,
             u"Try Trackferry without an Amiga: a stand-in peer on a virtual null-modem line, "
             u"with settings of its own (yours stay untouched)."_s,
             u"Trackferry ohne Amiga ausprobieren: eine Probegegenstelle an einer virtuellen "
             u"Nullmodemleitung, mit eigenen Einstellungen (Ihre bleiben unberührt)."_s},
            {T::CommandLineVersion, u"Show the version and the help file in use."_s,
             u"Version und verwendete Hilfedatei anzeigen."_s},
            {T::CommandLineUsage, u"Usage: %1 [options]"_s, u"Aufruf: %1 [Optionen]"_s},
            {T::CommandLineOptions, u"Options:"_s, u"Optionen:"_s},
            {T::CommandLineHelp, u"Show this help."_s, u"Diese Hilfe anzeigen."_s},
            {T::CommandLineUnknown, u"Unknown option: %1"_s, u"Unbekannte Option: %1"_s},
            {T::VersionHelpFile, u"Help: %1"_s, u"Hilfe: %1"_s},
            {T::VersionHelpMissing, u"Help: %1 is missing"_s, u"Hilfe: %1 fehlt"_s},
            {T::TryNoSettingsFolder, u"Cannot make a settings folder for the try-out: %1"_s,
             u"Für den Probelauf kann kein Einstellungsordner angelegt werden: %1"_s},
            {T::TryPeerMissing,
             u"The try-out peer %1 is missing: it belongs beside the program (install "
             u"Trackferry again)."_s,
             u"Die Probegegenstelle %1 fehlt: sie gehört neben das Programm (Trackferry neu "
             u"installieren)."_s},
            {T::TryPeerFailed, u"The try-out peer cannot be started: %1"_s,
             u"Die Probegegenstelle kann nicht gestartet werden: %1"_s},
            {T::TryScreenTitle, u"Amiga (stand-in for the try-out)"_s,
             u"Amiga (Stellvertreter zum Ausprobieren)"_s},
            {T::TryScreenHint,
             u"This window stands for the Amiga's screen. To get a disk image from it: press "
             u"Receive in Trackferry, choose a file, then press \"Send disk\" here."_s,
             u"Dieses Fenster steht für den Bildschirm des Amiga. Um ein Diskettenabbild zu "
             u"bekommen: in Trackferry Empfangen drücken, Datei wählen, dann hier \"Diskette "
             u"senden\" drücken."_s},
            {T::TryScreenSaid, u"What the Amiga says"_s, u"Was der Amiga sagt"_s},
            {T::TryScreenSend, u"&Send disk"_s, u"&Diskette senden"_s},
            {T::DropOpenPortFirst, u"Open the port first, then drop the file to send it."_s,
             u"Zuerst die Schnittstelle öffnen, dann die Datei zum Senden ablegen."_s},
            {T::Unpacking, u"Unpacking"_s, u"Entpacken"_s},
            {T::UnpackingFile, u"Unpacking %1"_s, u"Entpacke %1"_s},
            {T::MenuAmiga, u"&Amiga"_s, u"&Amiga"_s},
            {T::MenuBringCompanion, u"&Bring the Companion to the Amiga..."_s,
             u"&Begleiter zum Amiga bringen..."_s},
            {T::MenuReadAmiga, u"&Read Disk from Amiga..."_s, u"Diskette vom Amiga &lesen..."_s},
            {T::MenuWriteAmiga, u"&Write Disk to Amiga..."_s,
             u"Diskette zum Amiga &schreiben..."_s},
            {T::CompanionTitle, u"Bring the Companion to the Amiga"_s,
             u"Begleiter zum Amiga bringen"_s},
            {T::CompanionSteps,
             u"<p>Trackferry's companion reads and writes the Amiga's floppies for Read Disk and "
             u"Write Disk. A small loader brings it over this cable.</p>"
             u"<p><b>1.</b> In the Amiga's Serial Preferences set the rate to %1 baud, 8 bits, no "
             u"parity, one stop bit (Kickstart 1.2 and later).</p>"
             u"<p><b>2.</b> In an Amiga Shell type:<br><tt>Type SER: TO RAM:tfloader</tt></p>"
             u"<p><b>3.</b> Press <b>Send Loader</b> here. When this window says the loader was "
             u"sent, press <b>Ctrl-C</b> in the Amiga's Shell.</p>"
             u"<p><b>4.</b> Type <tt>RAM:tfloader</tt>. The loader asks for the "
             u"companion and this window sends it. A loader already on an Amiga disk works the "
             u"same: start it while this window is open.</p>"_s,
             u"<p>Trackferrys Begleiter liest und schreibt die Disketten des Amiga für „Diskette "
             u"lesen“ und „Diskette schreiben“. Ein kleiner Lader bringt ihn über dieses Kabel.</p>"
             u"<p><b>1.</b> In den seriellen Voreinstellungen des Amiga %1 Baud, 8 Bits, keine "
             u"Parität, ein Stoppbit einstellen (ab Kickstart 1.2).</p>"
             u"<p><b>2.</b> In einer Amiga-Shell eingeben:<br><tt>Type SER: TO "
             u"RAM:tfloader</tt></p>"
             u"<p><b>3.</b> Hier <b>Lader senden</b> drücken. Sobald dieses Fenster meldet, dass "
             u"der Lader gesendet ist, in der Shell des Amiga <b>Strg-C</b> drücken.</p>"
             u"<p><b>4.</b> <tt>RAM:tfloader</tt> eingeben. Der Lader fragt nach dem "
             u"Begleiter, und dieses Fenster sendet ihn. Ein Lader, der schon auf einer "
             u"Amiga-Diskette ist, geht ebenso: ihn starten, solange dieses Fenster offen ist.</p>"_s},
            {T::CompanionWaiting, u"Waiting for the loader on the Amiga."_s,
             u"Warte auf den Lader auf dem Amiga."_s},
            {T::CompanionLoaderSent,
             u"The loader was sent (%1 bytes). Press Ctrl-C in the Amiga's Shell now."_s,
             u"Der Lader ist gesendet (%1 Bytes). Jetzt in der Shell des Amiga Strg-C drücken."_s},
            {T::CompanionSendLoader, u"Send &Loader"_s, u"&Lader senden"_s},
            {T::CompanionSending, u"The loader asked for the companion: sending it."_s,
             u"Der Lader hat nach dem Begleiter gefragt: er wird gesendet."_s},
            {T::CompanionDamaged, u"The companion arrived damaged; the loader asks again."_s,
             u"Der Begleiter kam beschädigt an; der Lader fragt erneut."_s},
            {T::CompanionRuns, u"The companion runs on the Amiga. Use Read Disk or Write Disk."_s,
             u"Der Begleiter läuft auf dem Amiga. „Diskette lesen“ oder „Diskette schreiben“ verwenden."_s},
            {T::CompanionMissing, u"The Amiga programs are not installed: %1 is missing."_s,
             u"Die Amiga-Programme sind nicht installiert: %1 fehlt."_s},
            {T::AmigaDriveTitle, u"Amiga Drive"_s, u"Amiga-Laufwerk"_s},
            {T::AmigaDrivePrompt, u"Which drive of the Amiga?"_s, u"Welches Laufwerk des Amiga?"_s},
            {T::AmigaReadTitle, u"Read Disk from Amiga - %1"_s, u"Diskette vom Amiga lesen - %1"_s},
            {T::AmigaWriteTitle, u"Write Disk to Amiga - %1"_s,
             u"Diskette zum Amiga schreiben - %1"_s},
            {T::AmigaSaveTitle, u"Save the Amiga's Disk As"_s,
             u"Diskette des Amiga speichern unter"_s},
            {T::AmigaWaitingCompanion,
             u"Waiting for the companion on the Amiga (Amiga > Bring the Companion to the Amiga)."_s,
             u"Warte auf den Begleiter auf dem Amiga (Amiga > Begleiter zum Amiga bringen)."_s},
            {T::AmigaProgress, u"Track %1 of %2, %3 bytes/s, %4 left"_s,
             u"Spur %1 von %2, %3 Bytes/s, noch %4"_s},
            {T::AmigaMapName, u"Tracks of the disk"_s, u"Spuren der Diskette"_s},
            {T::AmigaMapSummary,
             u"%1 of 160 tracks done, %2 retried, %3 with bad sectors, %4 waiting."_s,
             u"%1 von 160 Spuren fertig, %2 wiederholt, %3 mit fehlerhaften Sektoren, %4 ausstehend."_s},
            {T::AmigaBadSectors,
             u"Track %1: sectors %2 could not be read; they are zeros in the image."_s,
             u"Spur %1: Sektoren %2 waren nicht lesbar; sie sind im Abbild Nullen."_s},
            {T::AmigaNoAnswer,
             u"The Amiga stopped answering (no frame for 30 seconds). The tracks that arrived are kept: Read Disk again into the same file goes on from the first missing track."_s,
             u"Der Amiga antwortet nicht mehr (30 Sekunden kein Rahmen). Die angekommenen Spuren bleiben: erneut „Diskette lesen“ in dieselbe Datei macht bei der ersten fehlenden Spur weiter."_s},
            {T::AmigaNoDisk, u"There is no disk in %1."_s, u"In %1 ist keine Diskette."_s},
            {T::AmigaProtected, u"The disk in %1 is write-protected."_s,
             u"Die Diskette in %1 ist schreibgeschützt."_s},
            {T::AmigaNoDrive, u"The Amiga has no drive %1."_s,
             u"Der Amiga hat kein Laufwerk %1."_s},
            {T::AmigaStoppedThere, u"The transfer was stopped on the Amiga."_s,
             u"Die Übertragung wurde auf dem Amiga abgebrochen."_s},
            {T::AmigaKept,
             u"%1 of 160 tracks arrived and are kept for the next Read Disk into %2."_s,
             u"%1 von 160 Spuren sind angekommen und bleiben für das nächste „Diskette lesen“ in %2."_s},
            {T::AmigaWriteConfirm,
             u"Writing replaces everything on the disk in %1%2. Write %3 to it?"_s,
             u"Das Schreiben ersetzt alles auf der Diskette in %1%2. %3 darauf schreiben?"_s},
            {T::AmigaWritten, u"%1 of 160 tracks written and checked."_s,
             u"%1 von 160 Spuren geschrieben und geprüft."_s},
            {T::AmigaNotAnImage, u"%1 is no disk image of 901120 bytes."_s,
             u"%1 ist kein Diskettenabbild mit 901120 Bytes."_s},
            {T::AmigaReadHeader, u"READING DISK %1 OF THE AMIGA INTO "_s,
             u"LESE DISKETTE %1 DES AMIGA IN "_s},
            {T::AmigaWriteHeader, u"WRITING TO DISK %1 OF THE AMIGA FROM "_s,
             u"SCHREIBE AUF DISKETTE %1 DES AMIGA AUS "_s},
        };
        // Built from scratch: each array entry is copied into this hash under its own id.
        QHash<T, Own> t;
        // QHash::insert replaces the value of a key already present. If one id were listed twice,
        // only the later entry would be kept and the earlier wording could never be returned, so
        // each id must appear once in the array for every wording to stay reachable.
        for (const Own& e : entries)
            t.insert(e.id, e);
        // Handed to the const static; this happens once, on the first call of ownTexts().
        return t;
    }();
    // Every call returns this same hash, so lookups never rebuild it.
    return table;
}

// The first id of the own texts, and so the line between the two sources: every T whose value is
// below StatusPanel's is taken as a TextTable number, and every T from it up as an own entry. The
// code therefore needs StatusPanel to be the lowest own id in the enum. An own id with a smaller
// value would be sent to TextTable and come back as that number's table text or as an empty
// string. A numbered id at or above it would be looked up in ownTexts() instead.
constexpr int kFirstOwn = int(T::StatusPanel);
} // namespace

// Returns the wording of id in language, with any %1-style placeholders left in place. Example:
// the T of value 2 in German goes to TextTable::text, which adds 100 and returns "&Senden".
// T::PortOpenName in German returns "Schnittstelle geöffnet". T::MenuExit in German has an empty
// German field and returns the English "E&xit". Whatever the tables hold comes back unchanged:
// nothing is trimmed or checked here.
QString get(T id, Language language) {
    // Numbered ids pass their own enum value as the table number, so each such T must have the
    // value of its TextTable number; TextTable::text then picks English or German through its
    // offset. For example, the T of value 93 gives "There was a transmission error!" in English
    // and the text at key 193 in German. A numbered id with no table pair, such as 24, gives an
    // empty string.
    if (int(id) < kFirstOwn)
        return TextTable::text(language, int(id));
    // Own ids read the hash through the const overload of QHash::operator[], which inserts nothing
    // and returns the entry by value; binding it to a const reference keeps that temporary alive
    // to the end of the function. An id that no entry names gives a default-constructed Own whose
    // strings are both empty, so get() then returns an empty string in either language.
    const Own& own = ownTexts()[id];
    // German is used only when it is asked for and the entry has a German wording; every other
    // case returns the English. Example: T::DiskOfs in German has an empty field and gives "OFS",
    // while T::DiskOfsDc in German gives "OFS, international, Verzeichnis-Cache". Any language
    // other than German, English included, gives the English field, since Language is compared
    // only with German here.
    return language == Language::German && !own.german.isEmpty() ? own.german : own.english;
}

// Lists every id that has a numbered text or lies in the range of own ids: numbered ids first, in
// ascending number order, then own ids in ascending enum order. Only English numbers are probed,
// so each numbered pair appears once, as its English id, and never through its German key at
// number + 100. The list is built anew on each call.
QList<T> all() {
    // Filled in two passes, so the numbered texts come before the own ones.
    QList<T> ids;
    // Probes 1 to 99. The English numbers all lie below 100 and the German keys start at 101, so
    // each numbered pair is seen once, through its English number. Numbers with no pair give
    // nullopt from entry() and are skipped; here these are 24, 26 to 29, 57, 63, 73, 74 and 94 to
    // 99.
    for (int n = 1; n < 100; ++n) {
        // Only the presence of the entry matters: a filled optional converts to true and its
        // string is dropped, so a pair whose English were an empty string would still be listed.
        if (TextTable::entry(n))
            ids << T(n);
    }
    // Each integer from kFirstOwn up to, but not including, T::EndOfTexts becomes an id, without
    // asking ownTexts() whether it has an entry. EndOfTexts must therefore come after the last own
    // id. Every enum value between the two is listed whether or not the array above names it, and
    // get() returns an empty string for one it does not name.
    for (int n = kFirstOwn; n < int(T::EndOfTexts); ++n)
        ids << T(n);
    // With the table as it stands, the list holds 84 numbered ids followed by one id for each
    // value from kFirstOwn up to EndOfTexts.
    return ids;
}

// Tells whether id reads alike in English and German; the test differs between the two sources, as
// the two branches below show.
bool sameInBothLanguages(T id) {
    // For a numbered text, the English entry at the id's number and the German one at that number
    // plus 100 are compared as std::optional values. Two filled optionals are equal when their
    // strings are, and two empty ones are equal too. Example: 15 "&CommPort" against 115
    // "&CommPort" gives true; 2 "&Send" against 102 "&Senden" gives false; 24, which has no pair,
    // compares two nullopts and gives true. The table files both halves of every pair, so one
    // filled and one empty optional cannot occur for these numbers.
    if (int(id) < kFirstOwn)
        return TextTable::entry(int(id)) ==
               TextTable::entry(int(id) + TextTable::offsetOf(Language::German));
    // For an own text only the emptiness of the German field decides; the two strings are not
    // compared with each other. Example: T::MenuExit and T::DiskOfs give true, and T::PortOpenName
    // gives false. An id with no entry reads a default Own through the const operator[], whose
    // German is empty, so it also gives true. This matches get(), which then returns the same
    // empty string for both languages.
    return ownTexts()[id].german.isEmpty();
}

} // namespace texts
