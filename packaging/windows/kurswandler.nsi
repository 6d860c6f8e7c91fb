; The installer of the Windows programs (NSIS, classic pages, German):
;   makensis -DVERSION=1.0 -DOUTFILE=... -DICON=...\MAINICON.ico -DBATCH=...\kurswandler-batch.exe
;            -DLICENCES=...\LIZENZEN.txt -DMAKER=... -DYEAR=... -DHOMEPAGE=...
;            [-DPROGRAM=...\pKurswandler1.exe] kurswandler.nsi
; It puts the programs and their licences into the chosen folder, the Start-menu shortcut
; "Kurswandler" with the program's icon for all users, and the uninstaller with its entry in
; the list of installed programs. /S installs silently (/D=folder chooses the folder), and the
; uninstaller's /S removes everything again silently. The installer stores no file times, so
; the same programs make the same installer.
Unicode true
SetCompressor /SOLID lzma
LoadLanguageFile "${NSISDIR}\Contrib\Language files\German.nlf"
SetDateSave off
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kurswandler"

Name "Kurswandler ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES\Kurswandler"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "Kurswandler"
VIAddVersionKey /LANG=1031 "FileDescription" "Kurswandler ${VERSION} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Copyright ${YEAR} ${MAKER}"
VIAddVersionKey /LANG=1031 "OriginalFilename" "Kurswandler-${VERSION}-setup.exe"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Kurswandler"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BATCH}"
  File "${LICENCES}"
!ifdef PROGRAM
  File "${PROGRAM}"
  CreateShortcut "$SMPROGRAMS\Kurswandler.lnk" "$INSTDIR\pKurswandler1.exe" "" "$INSTDIR\pKurswandler1.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pKurswandler1.exe,0"
!endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kurswandler"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kurswandler.lnk"
  Delete "$INSTDIR\pKurswandler1.exe"
  Delete "$INSTDIR\kurswandler-batch.exe"
  Delete "$INSTDIR\LIZENZEN.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The uninstaller runs from a copy of itself in TEMP. NSIS has that copy's folder removed at
  ; the next restart before the copy itself, which leaves the folder: remove the copy, then
  ; the folder once more.
  StrCmp "$EXEDIR" "$INSTDIR" +3
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
SectionEnd
