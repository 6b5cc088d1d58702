// Analytics names of the maker's apps and the calls that hand them to the host.
#pragma once

#include <string>

// Groups constant strings by their role in an event and declares the static calls that send them.
// Parameters gather through addParameter until logEvent sends them, and logScreen, logAction and
// logGame do both steps in one call. The strings are only declared here, so a new name also needs
// a definition in the source file.
struct AnalyticsCategory {
    static const std::string CATEGORY_ACTION, CATEGORY_GAME, CATEGORY_SCREEN;
};

struct AnalyticsParam {
    static const std::string ACTION_TRIGGER, APP_PACKAGE, ITEM_CATEGORY, ITEM_NAME, QUEST_NAME, URL, XP_COUNT;
};

struct AnalyticsItem {
    static const std::string BUTTON_BAHASA_, BUTTON_MUSIC_, PANEL_BINTANG, TOKO_VORNA;
};

struct AnalyticsEvent {
    static const std::string CLICKED_EXIT_AD, CLICKED_NATIVE_AD, CLICKED_SIDE_AD, FIRST_DONE, FIRST_PLAY, EXIT_APP,
        REVIEW, SET_LANGUAGE, SET_MUSIC, SHARE_APP, SHOW_EXIT, SHOW_EXIT_ADS, SHOW_VIDEO_ADS, OPEN_APP, OPEN_DBA,
        OPEN_EMAIL, OPEN_FACEBOOK, OPEN_INSTAGRAM, OPEN_JUNIOR_STORE, OPEN_TWITTER, OPEN_URL;
};

// These serve as event names themselves when passed to logScreen, not as parameter values.
struct AnalyticsScreen {
    static const std::string CURRENT_SCREEN, SCENE_BAHASA, SCENE_BYE, SCENE_INFO, SCENE_KHUSUS_ORTU, SCENE_MENU,
        SCENE_MORE, SCENE_OPENING, SCENE_PERSETUJUAN, SCENE_PILIH_BELAJAR, SCENE_PILIH_BERMAIN, SCENE_PROMO,
        SCENE_SPLASH, SCENE_TOKO_VORNA, SCENE_REPORT, SCENE_BERMAIN_, SCENE_RESULT_, SCENE_MAP,
        SCENE_AKTIFITAS_1_GOSOK_GIGI, SCENE_AKTIFITAS_2_MAKAN, SCENE_AKTIFITAS_3_GANTI_BAJU,
        SCENE_AKTIFITAS_4_MERAPIKAN_KAMAR, SCENE_AKTIFITAS_5_BERMAIN, SCENE_AKTIFITAS_6_CUCI_KAKI,
        SCENE_AKTIFITAS_7_BANGUN_MANDI, SCENE_AKTIFITAS_8_BERSIH_BERSIH, SCENE_AKTIFITAS_9_NYAMUK, SCENE_TRANSISI,
        DIALOG_VIDEO_OFFLINE, DIALOG_VIDEO_KONFIRMASI, DIALOG_VIDEO_SUKSES, DIALOG_VIDEO_KOSONG, DIALOG_EXIT,
        DIALOG_EXIT_ADS, DIALOG_INFO_AWAL, DIALOG_REVIEW, DIALOG_SHARE, DIALOG_CUCI_KAKI, DIALOG_CUCI_TANGAN,
        DIALOG_CUCI_PUNGGUNG;
};

class VornaAnalytics {
public:
    static void addParameter(const std::string& name, const std::string& value);
    // Also chosen for bool and floating-point arguments, which convert to int: 2.7f is passed on
    // as 2.
    static void addParameter(const std::string& name, int value);
    static void logEvent(const std::string& name);
    static void logScreen(const std::string& screen);
    static void logAction(const std::string& category, const std::string& action);
    // The first-time limit applies to the pair of name and item, so the same event is still logged
    // for another item.
    static void logGame(const std::string& name, const std::string& item, bool once);
};
