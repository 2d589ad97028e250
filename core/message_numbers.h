#pragma once

// The message numbers the program raises and shows, one name each; the texts
// and box styles are in the catalog INIT/errmessage.dat. An operation that
// fails raises AppError with one of them (core/error.h).

namespace MessageNumber {

// General runtime errors: they end an operation but are never shown (below 513).
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6; // also an answer whose LEN is above 249
inline constexpr int IndexOutOfRange = 9; // e.g. a page that would run past row 10000
inline constexpr int DivisionByZero = 11;
inline constexpr int LowestShown = 513;

// The exchange with the instrument.
inline constexpr int AnswerTimeout = 513;
inline constexpr int SendFailed = 516;
inline constexpr int TimerStartFailed = 517;
inline constexpr int TimerStopFailed = 518;
inline constexpr int ChecksumMismatch = 519;
inline constexpr int FrameBuildFailed = 520;
inline constexpr int AnswerMalformed = 521; // a data answer without its command's layout
inline constexpr int PortOpenFailed = 532;
inline constexpr int SettingsWriteFailed = 533;
inline constexpr int SettingsWritten = 534;
inline constexpr int LinkBusy = 540; // another exchange holds the link; the port was not touched
// The instrument's error answers A0001..A0099 are 901..999 (link/exchange.cpp).
inline constexpr int PortUnavailable = 8021; // the port cannot be opened, or would not close

// Commands and jobs.
inline constexpr int NothingToPrint = 1100;
inline constexpr int NoGraphWindow = 1101;
inline constexpr int MonitorRefused = 1102;
inline constexpr int SettingsRefused = 1103;
inline constexpr int TooManyWindows = 1104;
inline constexpr int LoggedMemoryEmpty = 1105;
inline constexpr int FileNotFound = 1106;
inline constexpr int ForeignExtension = 1110; // a save target named with another kind's extension
inline constexpr int NotADataFile = 1111;
inline constexpr int PdfNotWritten = 1120;
inline constexpr int PrintFailed = 1121;
inline constexpr int GraphTooFewSamples = 1130; // "データが少なすぎます！": a graph print of one sample
inline constexpr int Cancelled = 1199;
inline constexpr int BadMonitorInterval = 1201;
inline constexpr int MonitorUnsaved = 1210;
inline constexpr int MonitorRecoverQuestion = 1220; // a run the journal kept after a crash
inline constexpr int MonitorJournalFailed = 1221;
inline constexpr int IntervalListUnreadable = 1222;
inline constexpr int MonitorSlotMissed = 1230; // a sample's time passed while no answer came in
inline constexpr int MonitorLineError = 1231; // the line reported an error during the sample's exchange
inline constexpr int ManualMemoryEmpty = 1300;
inline constexpr int ManualUnsaved = 1310;
inline constexpr int LoggedUnsaved = 1410;
inline constexpr int GraphImageSaveFailed = 1500;
// The settings window's questions and checks.
inline constexpr int ConfirmGeneralAndClear = 1600;
inline constexpr int ConfirmWrite = 1601;
inline constexpr int ConfirmAllAndClear = 1602;
inline constexpr int ClockInvalid = 1603;
inline constexpr int Ch1LimitsReversed = 1604;
inline constexpr int Ch2LimitsReversed = 1605;
inline constexpr int EndTooEarly = 1606;
inline constexpr int StartNotAfterClock = 1607;
inline constexpr int RecorderBusy = 1608; // logging or waiting to log: a warning only
inline constexpr int EndBeyondMemoryFull = 1609;
inline constexpr int SettingsNotAccepted = 1610; // an operating mode that takes no settings
inline constexpr int BrowserUnavailable = 8030; // no browser to show the manual
inline constexpr int ManualMissing = 8031;

// A damaged or missing catalog; their texts are built into the program too.
inline constexpr int CatalogLinesSkipped = 8120;
inline constexpr int CatalogMissing = 8121; // the verbs go on with numbers only

// The headless verbs' failure lines, which name the file or device concerned.
inline constexpr int NotAFile = 8100; // a folder or a device where a file is expected
inline constexpr int FileUnreadable = 8101;
inline constexpr int WrongPassphrase = 8102; // the data files' fixed texts, numbered for the verbs
inline constexpr int DecipherFailed = 8103;
inline constexpr int EncipherFailed = 8104;
inline constexpr int FileUnwritable = 8105;
inline constexpr int FileEmpty = 8106;
inline constexpr int SameInputAndOutput = 8107;
inline constexpr int DemoInstrumentFailed = 8108;
// A data file that does not hold together as a container or as its layout:
// shown by the windows and the verbs alike.
inline constexpr int FileDamaged = 8110;

// Files.
inline constexpr int DataTextFailed = 65534; // a data text that cannot be written or read
inline constexpr int CatalogUnreadable = 65535;
inline constexpr int Highest = 65535;

} // namespace MessageNumber
