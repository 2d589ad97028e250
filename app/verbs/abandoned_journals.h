#pragma once

// The monitor verb keeps what a run cut short left behind: a monitor that runs
// as a service is restarted after a crash or a kill, with no one there to be
// offered the journal back as the window offers it.

#include <QString>

// Saves the run of every abandoned journal in folder (AUTOSAVE) there as a
// monitor data file under the run's name, made free as the automatic saves
// are, and says so on stderr, one line per journal; a journal is removed only
// once its run is saved. A journal without samples, or taken over by another
// program meanwhile, is left alone. False when a save failed.
[[nodiscard]] bool SaveAbandonedJournals(const QString &folder);
