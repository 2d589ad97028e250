#pragma once

// Writing a whole file so that it is either complete on disk or not changed at
// all, and telling whether two paths name one file. Every file the program
// writes (data files, CSV, PDF, images, the settings file) goes through
// WriteWholeFile.

#include <QByteArray>
#include <QString>

// Writes bytes as the file path. A regular file (or a new one) is written
// beside the target, synced and only then renamed onto it, keeping the old
// file's permissions: on any failure the old file is left exactly as it was
// and no temporary file remains. A symbolic link is followed and the file it
// names replaced. A device or a FIFO is written directly, never renamed onto;
// a FIFO without a reader and a folder fail. (One failure comes after the
// rename: the folder's sync reporting an I/O error. The new file is then in
// place, but may not outlive a power cut, so the write still fails.)
// On failure returns false and sets reason (when given) to the system's text
// for what went wrong.
[[nodiscard]] bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Writes all of bytes to the open descriptor fd, going on after a signal or a
// short write; 0 when all were written, else the errno of the failure.
[[nodiscard]] int WriteAll(int fd, const QByteArray &bytes);

// True when a and b name the same file: the same device and inode once
// symbolic links are followed, so other spellings, links and hard links all
// match. A path that does not exist yet matches a path with the same
// canonical folder and name. An empty path names no file.
bool IsSameFile(const QString &a, const QString &b);

// text as the name of one file in a folder, for a save dialog to propose:
// a path separator or a control character (a data set's name may hold them)
// becomes '_', so the proposal never points into a folder that is not there.
QString PlainFileName(const QString &text);
