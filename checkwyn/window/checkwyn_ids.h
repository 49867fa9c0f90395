// Resource and control ids of the verifier window (also read by windres).
#pragma once

#define IDD_CHECKWYN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_START 1 /* IDOK */
#define IDC_CLOSE 2 /* IDCANCEL */
#define IDC_EDIT_PATH 1004
#define IDC_BROWSE 1005
#define IDC_LOG 1006
#define IDC_PROGRESS 1007
