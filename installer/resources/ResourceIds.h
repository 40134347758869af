#pragma once
// Numbers of the windows' resources, shared by the resource script and the code.

// Dialog templates.
#define IDD_PROGRESS 101
#define IDD_ERROR 135

// Controls.
#define IDC_PROGRESS_BAR 138
#define IDC_CANCEL 1001
#define IDC_TRY_AGAIN 1002

// Strings.
#define IDS_PRODUCT 134
#define IDS_CONNECTION_PROBLEM 135
#define IDS_DOWNLOADING 136

// The background of both windows.
#define IDB_BACKGROUND 102
