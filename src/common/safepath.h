#pragma once

#include <QString>
#include <optional>

namespace vm {

// True when name is a plain file name that stays inside whatever folder it is
// joined to and that Windows can hold as well: not empty, no "/" or "\", not
// "." or "..", no drive (":"), no control character (codes below 32, NUL
// among them), and not ending in "." or " ".
bool isPlainFileName(const QString& name);

// Joins a file name that came from a data file, a catalogue or a download to
// its folder. Names that would leave the folder give no path, and so does a
// name that is a symbolic link whose target lies outside the folder or cannot
// be resolved (see leadsOutside).
std::optional<QString> joinSafely(const QString& folder, const QString& name);

// True when path, once symbolic links and ".." are resolved, does not lie in
// folder or one of its subfolders (folder itself counts as inside). Links are
// followed on every level, the folder's own path included, so a folder reached
// through a link is compared by where it really is. For a path that does not
// exist, its nearest existing parent decides; a dangling link, whose target
// cannot be resolved, counts as leading outside.
bool leadsOutside(const QString& folder, const QString& path);

} // namespace vm
