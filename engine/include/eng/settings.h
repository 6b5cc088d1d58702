// The app's persistent key-value store. Every value is kept as text and read back through
// the typed getters; every set replaces "settings.txt" in the writable folder atomically,
// so a crash never loses an entry that was set before it.
#pragma once

#include <string>

namespace eng {

class Settings {
public:
    static std::string getStringForKey(const std::string& key, const std::string& def = "");
    static void setStringForKey(const std::string& key, const std::string& value);
    /// Leading digits of the stored text (strtol); `def` when there are none.
    static int getIntegerForKey(const std::string& key, int def = 0);
    static void setIntegerForKey(const std::string& key, int value);
    /// "true" or "false"; `def` for anything else.
    static bool getBoolForKey(const std::string& key, bool def = false);
    static void setBoolForKey(const std::string& key, bool value);
    static float getFloatForKey(const std::string& key, float def = 0.0f);
    static void setFloatForKey(const std::string& key, float value);
    static bool hasKey(const std::string& key);
    /// Removes one entry (and rewrites the file).
    static void deleteValueForKey(const std::string& key);

    /// Reads the file (done on first use otherwise). A corrupt or unreadable file is
    /// renamed aside to "settings.txt.corrupt-<unix time>" and the store starts empty.
    static void load();
    /// Forgets the entries held in memory (the file stays); the next use loads again.
    static void reset();
    /// The first line of the file, naming the app and the format's version; set by the app at
    /// start-up, before the first use. A file with another first line is judged corrupt.
    static void setFileHeader(const std::string& header);
    /// Where the entries are stored: the writable folder + "settings.txt".
    static std::string filePath();
};

}  // namespace eng
