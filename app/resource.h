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
};

// Binds the XRC names of the controls above to their numbers. Call once before loading a template.
void RegisterResourceIds();
