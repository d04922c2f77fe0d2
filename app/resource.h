// Identifiers of the window's resources: dialog templates, controls and commands.
//
// The numbers are the product's own; they lie outside wx's reserved range (wxID_LOWEST to
// wxID_HIGHEST) so that no stock command is hit by accident. The XRC files name controls by the
// symbols below; RegisterResourceIds() binds each name to its number before a template is loaded.
#pragma once

enum : int
{
    // Dialog templates (XRC object names).
    IDD_ABOUTBOX = 100,
    IDD_SPLIT_FORM = 101,
    IDD_OPTIONS = 102,
    IDD_CHAPTER_PREVIEW = 103,

    // Controls of the split form, in the template's order.
    IDC_THANKS_TEXT = 1031,
    IDC_MICROBLOG_BUTTON = 1034,
    IDC_KEYWORD_EDIT = 1037,
    IDC_SOURCE_PATH_EDIT = 1038,
    IDC_READY_BUTTON = 1039,
    IDC_HEADING_LIMIT_EDIT = 1040,
    IDC_COMPANION_LINK = 1041,
    IDC_SOURCE_BROWSE_BUTTON = 1042, // the browse button at the right end of 1038

    // Controls of the options page.
    IDC_CLEAN_OPTION = 1051,

    // Controls of the ribbon's option pages.
    IDC_SOURCE_ENCODING_CHOICE = 1052,
    IDC_TARGET_ENCODING_CHOICE = 1053,
    IDC_SECTIONS_OPTION = 1054,
    IDC_STRICT_OPTION = 1055,
    IDC_HEADING_EXPRESSION_EDIT = 1056,
    IDC_RULES_FILE_EDIT = 1057,
    IDC_RULES_FILE_BROWSE_BUTTON = 1058,
    IDC_RULE_NAME_EDIT = 1059,
    IDC_KEEP_FRONT_OPTION = 1060,
    IDC_PAD_CHOICE = 1061,
    IDC_PAD_WIDTH_SPIN = 1062,
    IDC_VOLUME_KEYWORDS_EDIT = 1063,
    IDC_NUMBER_PER_VOLUME_OPTION = 1064,
    IDC_EPUB_CHOICE = 1065,
    IDC_BOOK_TITLE_EDIT = 1066,
    IDC_BOOK_AUTHOR_EDIT = 1067,
    IDC_PAGE_CLEAN_OPTION = 1068,
    IDC_AUTO_HEADINGS_OPTION = 1069,

    // Controls of the chapter preview.
    IDC_PREVIEW_LIST = 1071,
    IDC_PREVIEW_SUSPECTS_ONLY = 1072,
    IDC_PREVIEW_SPLIT_BUTTON = 1073,
    IDC_PREVIEW_SUMMARY = 1074,
    IDC_PREVIEW_DETAIL = 1075,

    // Controls of the about box.
    IDC_ABOUT_ICON = 1101,
    IDC_ABOUT_VERSION_TEXT = 1102,
    IDC_ABOUT_SECOND_LINE = 1103,

    // Windows of the main frame (window identifiers must stay below 32767).
    ID_RIBBON_BAR = 1201,
    ID_APP_BUTTON = 1202,
    ID_QUICK_ACCESS_BAR = 1203,
    ID_STATUS_BAR = 1204,
    ID_RUN_GAUGE = 1205,         // the run's progress, in the status bar
    ID_RUN_CANCEL_BUTTON = 1206, // stops the run, in the status bar

    // Commands the program handles itself. New, open, save and the clipboard commands use wx's
    // stock identifiers so that the document manager and the text fields understand them.
    // Below 32768 like the windows: MSW reports a menu, tool or accelerator command in 16 bits
    // and wx reads them as signed, so a larger number never reaches its handler there.
    ID_APP_ABOUT = 1301,
    ID_APP_EXIT = 1302,
    ID_NEXT_PANE = 1303,
    ID_PREV_PANE = 1304,
    ID_APP_OPTIONS = 1305,
    ID_PREVIEW_CHAPTERS = 1306,
    ID_HOME_PAGE = 1310, // the ribbon's pages
    ID_OPTIONS_PAGE = 1311,
    ID_OUTPUT_PAGE = 1312,
};

// Binds the XRC names of the controls above to their numbers. Call once before loading a template.
void RegisterResourceIds();
