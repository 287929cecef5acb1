/*
 * Registers this thread's message loop before the dialog exists and unregisters it only after the
 * dialog object is destroyed.
 */
#include "Run.h"

#include "CAppModule.h"
#include "CMainDlg.h"
#include "CMessageLoop.h"

int Run(int showCommand) {
  WTL::CMessageLoop loop;
  WTL::AppModule().AddMessageLoop(&loop);
  int result = 0;
  {
    CMainDlg mainDialog;
    if (mainDialog.Create(nullptr)) {
      mainDialog.ShowWindow(showCommand);
      result = loop.Run();
    }
  }
  WTL::AppModule().RemoveMessageLoop();
  return result;
}
