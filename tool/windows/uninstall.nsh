; The start of the uninstaller's section (CPack's NSIS template includes it): what
; install.nsh added goes again.
ExecWait '"$INSTDIR\zelview.exe" --unregister'
ReadRegStr $R0 HKCU "Software\zeltools" "OnPath"
StrCmp $R0 "" zeltools_path_gone 0
  StrCpy $ADD_TO_PATH_ALL_USERS "0"
  Push "$R0"
  Call un.RemoveFromPath
  DeleteRegKey HKCU "Software\zeltools"
zeltools_path_gone:
