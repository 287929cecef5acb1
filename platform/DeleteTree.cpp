// Recursive deletion of the data folder.
#include "OsDriver.h"

using wipi::Os;
using wipi::WString;

namespace {
const WString kAllFiles = u"\\*.*";
}

bool DeleteTree(const WString& folder) {
  // Refuses very short paths before anything is listed: "C:\" has 3 characters and is turned away,
  // "C:\ab" has 5 and passes.
  if (folder.size() < 5) return false;
  WString pattern = folder;
  // Recursive calls pass a path that already ends in the pattern. The size test comes first
  // because the subtraction would wrap on a shorter path.
  if (pattern.size() < kAllFiles.size() || pattern.compare(pattern.size() - kAllFiles.size(), kAllFiles.size(), kAllFiles) != 0)
    pattern += kAllFiles;
  std::vector<wipi::DirEntry> entries;
  if (!Os().FindFiles(pattern, &entries)) return false;

  // "C:\data\*.*" splits into drive "C:" and directory "\data\".
  const size_t colon = pattern.find(u':');
  const size_t driveEnd = colon == WString::npos ? 0 : colon + 1;
  const WString drive = pattern.substr(0, driveEnd);
  const size_t lastSlash = pattern.rfind(u'\\');
  const WString directory = pattern.substr(driveEnd, lastSlash + 1 - driveEnd);

  for (const auto& entry : entries) {
    // Names are joined without cutting: a cut name could name some other file.
    const WString full = drive + directory + entry.name;
    if (entry.attributes & wipi::kAttrReadOnly) Os().SetAttributes(full, wipi::kAttrNormal);
    if (!(entry.attributes & wipi::kAttrDirectory)) {
      Os().DeleteFile(full);
    } else if (!entry.name.empty() && entry.name[0] != u'.') {
      DeleteTree(full + kAllFiles);
    }
  }
  // Runs after the loop because a folder must be empty to be removed; the trailing backslash is
  // dropped, giving "C:\data".
  Os().RemoveDirectory(drive + directory.substr(0, directory.size() - 1));
  return true;
}
