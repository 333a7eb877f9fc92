; The end of the installer's section (CPack's NSIS template includes it): zelview's
; per-user association and, as the user chooses, zeltool on the PATH.

; zelview opens .zel files and stands in "Open with" for .pcx and .png, for this user: the
; keys zelview.exe --register writes.
ExecWait '"$INSTDIR\zelview.exe" --register'

; zeltool on the user's PATH: asked, or /PATH on the command line of a silent install.
Push $CMDLINE
Push "/PATH"
Call StrStr
Pop $R0
StrCmp $R0 "" 0 zeltools_add_path
MessageBox MB_YESNO|MB_ICONQUESTION "Put zeltool on your PATH, so that a command prompt finds it?" /SD IDNO IDNO zeltools_path_done
zeltools_add_path:
  StrCpy $ADD_TO_PATH_ALL_USERS "0"
  StrCpy $ADD_TO_PATH_CURRENT_USER "1"
  Push "$INSTDIR"
  Call AddToPath
  WriteRegStr HKCU "Software\zeltools" "OnPath" "$INSTDIR"
zeltools_path_done:
