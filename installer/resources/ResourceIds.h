#pragma once
// Numbers of the windows' resources, shared by the resource script and the
// code. Each bitmap IDB_X comes from the file IDB_X.bmp, which make_skin.py
// draws; the build reads the list of bitmaps from here.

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

// Bitmaps: the background of both windows.
#define IDB_BACKGROUND 102
// The skinned bar: its caps, the fill pattern and the frame.
#define IDB_BAR_LEFT_CAP 103
#define IDB_BAR_RIGHT_CAP 104
#define IDB_BAR_FILL 133
#define IDB_FRAME_LEFT 128
#define IDB_FRAME_RIGHT 129
#define IDB_FRAME_BOTTOM 125
#define IDB_FRAME_BOTTOM_LEFT 126
#define IDB_FRAME_BOTTOM_RIGHT 127
#define IDB_FRAME_TOP 130
#define IDB_FRAME_TOP_LEFT 131
#define IDB_FRAME_TOP_RIGHT 132
// In the resources, loaded by nothing.
#define IDB_SPARE_BAND 111
#define IDB_SPARE_LINE 136
