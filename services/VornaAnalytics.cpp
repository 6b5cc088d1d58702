/*
 * Defines the analytics strings and passes events with their parameters to HostBridge. Parameters
 * are sent ahead one by one and the event call that follows closes the set, so each helper adds
 * its own parameters first and calls logEvent last. This class keeps no state of its own; the one
 * thing remembered here is the flag that logGame stores in eng::Settings. Whatever a caller adds
 * before calling a helper goes out with that helper's event too.
 */
#include "services/VornaAnalytics.h"

#include "eng/settings.h"
#include "host/HostBridge.h"

// --- Names shared by the maker's apps ---

const std::string AnalyticsCategory::CATEGORY_ACTION = "action";
// Added by logGame itself, just as logScreen adds CATEGORY_SCREEN; logAction instead takes its
// category from the caller.
const std::string AnalyticsCategory::CATEGORY_GAME = "game";
const std::string AnalyticsCategory::CATEGORY_SCREEN = "screen";

// These strings are constructed during static initialization, whose order across source files is
// not fixed, so a static initializer in another source file must not rely on them.
const std::string AnalyticsParam::ACTION_TRIGGER = "action_trigger";
const std::string AnalyticsParam::APP_PACKAGE = "app_package";
// Set by logScreen, logAction and logGame alike; ITEM_NAME is set by logGame alone, and the other
// parameter names are left to callers of addParameter.
const std::string AnalyticsParam::ITEM_CATEGORY = "item_category";
const std::string AnalyticsParam::ITEM_NAME = "item_name";
const std::string AnalyticsParam::QUEST_NAME = "quest_name";
const std::string AnalyticsParam::URL = "url";
const std::string AnalyticsParam::XP_COUNT = "xp_count";

// The value ends in an underscore, as does BUTTON_MUSIC_, so text appended to it needs no
// separator of its own.
const std::string AnalyticsItem::BUTTON_BAHASA_ = "button_bahasa_";
const std::string AnalyticsItem::BUTTON_MUSIC_ = "button_music_";
const std::string AnalyticsItem::PANEL_BINTANG = "panel_bintang";
const std::string AnalyticsItem::TOKO_VORNA = "toko_vorna";

const std::string AnalyticsEvent::CLICKED_EXIT_AD = "clicked_exit_ad";
const std::string AnalyticsEvent::CLICKED_NATIVE_AD = "clicked_native_ad";
const std::string AnalyticsEvent::CLICKED_SIDE_AD = "clicked_side_ad";
const std::string AnalyticsEvent::FIRST_DONE = "first_done";
const std::string AnalyticsEvent::FIRST_PLAY = "first_play";
const std::string AnalyticsEvent::EXIT_APP = "exit_app";
const std::string AnalyticsEvent::REVIEW = "review";
const std::string AnalyticsEvent::SET_LANGUAGE = "set_language";
const std::string AnalyticsEvent::SET_MUSIC = "set_music";
const std::string AnalyticsEvent::SHARE_APP = "share_app";
const std::string AnalyticsEvent::SHOW_EXIT = "show_exit";
const std::string AnalyticsEvent::SHOW_EXIT_ADS = "show_exit_ads";
const std::string AnalyticsEvent::SHOW_VIDEO_ADS = "show_video_ads";
const std::string AnalyticsEvent::OPEN_APP = "open_app";
const std::string AnalyticsEvent::OPEN_DBA = "open_dba";
const std::string AnalyticsEvent::OPEN_EMAIL = "open_email";
const std::string AnalyticsEvent::OPEN_FACEBOOK = "open_facebook";
const std::string AnalyticsEvent::OPEN_INSTAGRAM = "open_instagram";
// The value does not follow the constant's name: reports show "open_store", without "junior".
const std::string AnalyticsEvent::OPEN_JUNIOR_STORE = "open_store";
const std::string AnalyticsEvent::OPEN_TWITTER = "open_twitter";
const std::string AnalyticsEvent::OPEN_URL = "open_url";

// A constant like the rest: it keeps the text "none" whichever screen is logged.
const std::string AnalyticsScreen::CURRENT_SCREEN = "none";
const std::string AnalyticsScreen::SCENE_BAHASA = "scene_bahasa";
const std::string AnalyticsScreen::SCENE_BYE = "scene_bye";
const std::string AnalyticsScreen::SCENE_INFO = "scene_info";
const std::string AnalyticsScreen::SCENE_KHUSUS_ORTU = "scene_khusus_ortu";
const std::string AnalyticsScreen::SCENE_MENU = "scene_menu";
const std::string AnalyticsScreen::SCENE_MORE = "scene_more";
const std::string AnalyticsScreen::SCENE_OPENING = "scene_opening";
const std::string AnalyticsScreen::SCENE_PERSETUJUAN = "scene_persetujuan";
const std::string AnalyticsScreen::SCENE_PILIH_BELAJAR = "scene_pilih_belajar";
const std::string AnalyticsScreen::SCENE_PILIH_BERMAIN = "scene_pilih_bermain";
const std::string AnalyticsScreen::SCENE_PROMO = "scene_promo";
const std::string AnalyticsScreen::SCENE_SPLASH = "scene_splash";
const std::string AnalyticsScreen::SCENE_TOKO_VORNA = "scene_toko_vorna";
const std::string AnalyticsScreen::SCENE_REPORT = "scene_report";
const std::string AnalyticsScreen::SCENE_BERMAIN_ = "scene_bermain_";
const std::string AnalyticsScreen::SCENE_RESULT_ = "scene_result_";
// The value ends in an underscore although the constant's name does not, so it already carries the
// separator for appended text.
const std::string AnalyticsScreen::SCENE_MAP = "scene_map_";
// The values of the nine activity screens have no "scene_" prefix, so a filter on that prefix
// would miss them.
const std::string AnalyticsScreen::SCENE_AKTIFITAS_1_GOSOK_GIGI = "aktifitas_1_gosok_gigi";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_2_MAKAN = "aktifitas_2_makan";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_3_GANTI_BAJU = "aktifitas_3_ganti_baju";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_4_MERAPIKAN_KAMAR = "aktifitas_4_merapikan_kamar";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_5_BERMAIN = "aktifitas_5_bermain";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_6_CUCI_KAKI = "aktifitas_6_cuci_kaki";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_7_BANGUN_MANDI = "aktifitas_7_bangun_mandi";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_8_BERSIH_BERSIH = "aktifitas_8_bersih_bersih";
const std::string AnalyticsScreen::SCENE_AKTIFITAS_9_NYAMUK = "aktifitas_9_nyamuk";
const std::string AnalyticsScreen::SCENE_TRANSISI = "scene_transisi";
// The dialog values are partly worded differently from their constants, so search reports for the
// value, here "dialog_video_tidak_ada_internet", and not for the constant's name.
const std::string AnalyticsScreen::DIALOG_VIDEO_OFFLINE = "dialog_video_tidak_ada_internet";
const std::string AnalyticsScreen::DIALOG_VIDEO_KONFIRMASI = "dialog_video_konfirmasi";
const std::string AnalyticsScreen::DIALOG_VIDEO_SUKSES = "dialog_video_sukses";
const std::string AnalyticsScreen::DIALOG_VIDEO_KOSONG = "dialog_video_video_kosong";
const std::string AnalyticsScreen::DIALOG_EXIT = "dialog_exit";
const std::string AnalyticsScreen::DIALOG_EXIT_ADS = "dialog_exit_ads";
const std::string AnalyticsScreen::DIALOG_INFO_AWAL = "dialog_info_awal";
const std::string AnalyticsScreen::DIALOG_REVIEW = "dialog_review";
const std::string AnalyticsScreen::DIALOG_SHARE = "dialog_share";
const std::string AnalyticsScreen::DIALOG_CUCI_KAKI = "dialog_cuci_kaki";
const std::string AnalyticsScreen::DIALOG_CUCI_TANGAN = "dialog_cuci_tangan";
const std::string AnalyticsScreen::DIALOG_CUCI_PUNGGUNG = "dialog_cuci_punggung";

// --- Calls ---

void VornaAnalytics::addParameter(const std::string& name, const std::string& value) {
    HostBridge::get().addParameter(name, value);
}

void VornaAnalytics::addParameter(const std::string& name, int value) {
    // Hands the number over as an int, without turning it into text first.
    HostBridge::get().addParameter(name, value);
}

// The event carries every parameter added since the previous event.
void VornaAnalytics::logEvent(const std::string& name) {
    HostBridge::get().logEvent(name);
}

// The screen's name becomes the event's name: logScreen(SCENE_MENU) logs "scene_menu" with
// item_category "screen".
void VornaAnalytics::logScreen(const std::string& screen) {
    // Must come before logEvent; added afterwards, the category would be attached to the next
    // event instead.
    addParameter(AnalyticsParam::ITEM_CATEGORY, AnalyticsCategory::CATEGORY_SCREEN);
    logEvent(screen);
}

// The action is the event's name and the category only a parameter: CATEGORY_ACTION with SHARE_APP
// logs "share_app" with item_category "action".
void VornaAnalytics::logAction(const std::string& category, const std::string& action) {
    addParameter(AnalyticsParam::ITEM_CATEGORY, category);
    logEvent(action);
}

// With `once`, a plain stored flag per event and item keeps it to the first time ever.
void VornaAnalytics::logGame(const std::string& name, const std::string& item, bool once) {
    // With once false the flag is neither read nor written, so such calls do not use up the single
    // logging of a later call with once true.
    if (once) {
        // For name "first_play" and item "abc" the key is "first_play_abc". It has no prefix
        // marking it as analytics, so it shares one set of keys with the app's other settings.
        const std::string key = name + "_" + item;
        // Returns before any parameter is added here; one added without a logEvent to follow would
        // end up on the next event.
        if (eng::Settings::getBoolForKey(key, false)) return;
        // Written before the event is handed over, so the flag records that logging was started,
        // not that the event arrived.
        eng::Settings::setBoolForKey(key, true);
    }
    addParameter(AnalyticsParam::ITEM_CATEGORY, AnalyticsCategory::CATEGORY_GAME);
    addParameter(AnalyticsParam::ITEM_NAME, item);
    // Comes last so that both the category and the item travel with this event.
    logEvent(name);
}
