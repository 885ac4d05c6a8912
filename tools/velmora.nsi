; The Windows installer of Velmora (NSIS 3, 64-bit). tools/wininstaller builds it:
;   makensis -DVERSION=<x.y> -DSOURCE=<program folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> velmora.nsi
; The program folder must be writable by its users: the archives live beside the program.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

Name "Velmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "C:\Velmora"
RequestExecutionLevel admin
ShowInstDetails show
BrandingText "Velmora ${VERSION}"

!define MUI_ICON "${SOURCE}\..\velmora.ico"
!define MUI_UNICON "${SOURCE}\..\velmora.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

; Not "unins000.exe": that name is taken by the password store's sibling (unins000.dll).
!define UNINSTALLER "Disinstalla Velmora.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductName" "Velmora"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileDescription" "Installazione di Velmora"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductVersion" "${VERSION}"

Section "Velmora"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; The program, its libraries, plugins, translations and guide (generated list).
  !include "${FILES}"
  ; The password store with the first-access password only on a new installation: a store
  ; already there holds the site's own password.
  SetOverwrite off
  File "${SOURCE}\unins000.dll"
  SetOverwrite on
  ; Every user of the PC may write the archives beside the program (Users group, by its SID so
  ; that a Windows in another language finds it too).
  nsExec::ExecToLog 'icacls "$INSTDIR" /grant *S-1-5-32-545:(OI)(CI)M /T /C /Q'
  Pop $0
  DetailPrint "icacls: $0"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateDirectory "$SMPROGRAMS\Velmora"
  CreateShortcut "$SMPROGRAMS\Velmora\Velmora.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0
  CreateShortcut "$SMPROGRAMS\Velmora\Guida di Velmora.lnk" "$INSTDIR\Guida.pdf"
  CreateShortcut "$SMPROGRAMS\Velmora\Disinstalla Velmora.lnk" "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Velmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only what the installer put there goes: the archives, the password store, the settings and
  ; Documenti_Allegati stay, and so does the folder that holds them.
  !include "${UNFILES}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmora\Velmora.lnk"
  Delete "$SMPROGRAMS\Velmora\Guida di Velmora.lnk"
  Delete "$SMPROGRAMS\Velmora\Disinstalla Velmora.lnk"
  RMDir "$SMPROGRAMS\Velmora"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
