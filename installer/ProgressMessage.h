#pragma once
// The message by which a download tells the progress window that its
// stored percentage has moved. It carries no value (both parameters 0): the
// percentage is in the window's percent field, stored before the post.

const unsigned int WM_DOWNLOAD_PROGRESS = 0x0400 + 100;  // WM_USER + 100
