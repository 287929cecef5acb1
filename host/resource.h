// Resource ids of ValdrisWin32.exe, shared by the program and its resource script.
#pragma once

#define IDC_STATIC -1

#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#define IDD_MAINDLG 129

#define IDB_SKIN_PORTRAIT 201
#define IDB_SKIN_LANDSCAPE 202
#define IDB_EXIT_BUTTON 203
#define IDR_START_PAGE 205
#define IDR_SECOND_PAGE 206
#define IDB_BACK_BUTTON 207

#define IDC_EXIT 1001
#define IDC_BACK 1002
#define IDC_BROWSER 1005
