// Typed values kept across restarts in the engine's stored settings, with key and value
// enciphered by the store's own light cipher; plain entries of earlier builds are migrated.
#pragma once

#include <string>

class VornaUserData {
public:
    static void init();

    static void SaveStringData(const std::string& key, const std::string& value);
    static void SaveIntData(const std::string& key, int value);
    static void SaveBoolData(const std::string& key, bool value);
    static void SaveFloatData(const std::string& key, float value);
    static std::string LoadStringData(const std::string& key, const std::string& defaultValue);
    static int LoadIntData(const std::string& key, int defaultValue);
    static bool LoadBoolData(const std::string& key, bool defaultValue);
    static float LoadFloatData(const std::string& key, float defaultValue);

    static std::string _EncryptString(const std::string& text, bool isKey);
    static std::string _DecryptString(const std::string& text);
    static std::string _EncryptInt(int value);
    static std::string _EncryptFloat(float value);
    static std::string _EncryptBool(bool value);
    static int _DecryptInt(const std::string& text);
    static float _DecryptFloat(const std::string& text);
    static bool _DecryptBool(const std::string& text);
    static void _setSuperKey();
    static void _setKey();
    static bool _checkSuperKey();

    static std::string _raw;
    static const std::string _alphabets;
};
