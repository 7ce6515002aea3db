#pragma once
// One content file written whole, for the writers of every format.
#include <cstddef>
#include <string>

// Creates or replaces `path` with `size` bytes. False, after one trace that starts with `who`,
// when the file cannot be created or not every byte reaches it (a failed close included).
bool vnWRITE_WholeFile(const char* who, const std::string& path, const void* data, size_t size);
// Makes the mission's folder of the content tree (root/missions/<mission>) and its parent and
// gives its path. False, after one trace that starts with `who`, when either cannot be made.
bool vnWRITE_MissionFolder(const char* who, const std::string& root, const std::string& mission,
                           std::string* folder);
// Adds the printf-formatted text to out; a line of a text format, at most 511 characters.
void vnWRITE_Append(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Writes the text whole as the file `name` of the mission's folder, made first.
bool vnWRITE_MissionFile(const char* who, const std::string& root, const std::string& mission,
                         const std::string& name, const std::string& text);
