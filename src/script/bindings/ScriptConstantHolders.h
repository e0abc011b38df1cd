/*
 * Groups plain integer constants in structs that have no data or methods. The enums are unscoped,
 * so their values convert to int without a cast, while the enclosing struct keeps names apart. A
 * number has meaning only together with its struct: 1 occurs in all of them except NetWorkType.
 */
#pragma once

// Classes that only carry constants for the scripts (reached as Holder.NAME), for facts that have
// no native class of their own.

struct GamePlatformEvent {
    enum Enum {
        EPlatformBackgroundResponse = 1,
        EUpdateVersionResponse = 2,
        EGuestLoginResponse = 3,
        EGuestRegistResponse = 4,
    };
};

struct LoginStatus {
    enum Enum {
        AccountLogin = 1,
        GuestLogin = 2,
        NotLogin = 3,
    };
};

struct PHPOprState {
    enum Enum {
        ENone = 0,
        EReqHttp = 1,
    };
};

struct UserDefinedEvent {
    enum Enum {
        EUpLoadPicFinish = 1,
    };
};

struct NetWorkType {
    // 1 to 3 are unassigned: the named values are 0, then 4 to 17 without a gap.
    enum Enum {
        TYPE_NET_WORK_DISABLED = 0,
        TYPE_WIFI = 4,
        TYPE_CT_WAP = 5,
        TYPE_CT_NET = 6,
        TYPE_CT_WAP_2G = 7,
        TYPE_CT_NET_2G = 8,
        TYPE_CM_WAP = 9,
        TYPE_CM_NET = 10,
        TYPE_CM_WAP_2G = 11,
        TYPE_CM_NET_2G = 12,
        TYPE_CU_WAP = 13,
        TYPE_CU_NET = 14,
        TYPE_CU_WAP_2G = 15,
        TYPE_CU_NET_2G = 16,
        TYPE_OTHER = 17,
    };
};

struct Commplatform {
    // Several independent groups share this enum and reuse numbers, such as 0 for both
    // SCREEN_ORIENTATION_PORTRAIT and SCORE_SUBMIT_SUCCESS, so a value alone does not identify a
    // name.
    enum Enum {
        LOGOUT_TO_RESET_AUTO_LOGIN_CONFIG = 1,
        LOGOUT_TO_NON_RESET_AUTO_LOGIN_CONFIG = 0,
        // The three GET_USER values are separate bits, so they can be combined: 1 | 4 gives 5.
        GET_USER_BASE_INFO = 1,
        GET_USER_POINT = 2,
        GET_USER_EMOTION = 4,
        SCREEN_ORIENTATION_PORTRAIT = 0,
        SCREEN_ORIENTATION_LANDSCAPE = 1,
        SCREEN_ORIENTATION_AUTO = 2,
        UPDATESTATUS_NONE = 0,
        UPDATESTATUS_UNMOUNTED_SDCARD = 1,
        UPDATESTATUS_CANCEL_ENFORCE_UPDATE = 2,
        UPDATESTATUS_CANCEL_UPDATE = 3,
        UPDATESTATUS_CHECK_FAILURE = 4,
        UPDATESTATUS_FORCES_LOADING = 5,
        UPDATESTATUS_RECOMMEND_LOADING = 6,
        DEFAULT_ICON_TYPE_HEAD = 1,
        DEFAULT_ICON_TYPE_APP = 2,
        SCORE_SUBMIT_SUCCESS = 0,
        SCORE_SAVE_LOCAL = 1,
        LEADERBOARD_NOT_EXIST = 2,
    };
};
