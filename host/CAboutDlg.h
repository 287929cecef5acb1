#pragma once
// The exit prompt: "Do you want to exit?" with OK and Cancel, centred on its parent.
#include "CDialogImpl.h"
#include "resource.h"

#include <windows.h>

class CAboutDlg : public ATL::CDialogImpl<CAboutDlg, ATL::CWindow> {
 public:
  enum { IDD = IDD_ABOUTBOX };

  BEGIN_MSG_MAP(CAboutDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_HANDLER(IDOK, BN_CLICKED, OnCloseCmd)
    COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCloseCmd)
  END_MSG_MAP()

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    CenterWindow(GetParent());
    return TRUE;
  }
  // Ends the prompt with the button's id.
  LRESULT OnCloseCmd(WORD, WORD id, HWND, BOOL&) {
    EndDialog(id);
    return 0;
  }
};
