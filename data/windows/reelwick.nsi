; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Reelwick, Lumatone95 and reelwick-cli, built by tools/windows-package:
;   makensis -DVERSION=V -DSTAGE=FOLDER -DFILES=NSH -DOUTFILE=EXE reelwick.nsi
; FOLDER holds the installed tree; NSH (made beside it) installs each of its files and folders by
; name and removes them again by name, so that the uninstaller removes what the installer put
; there and nothing else.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Reelwick"
!define PROGID "Reelwick.Demo"

Name "Reelwick ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Reelwick"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
BrandingText "Reelwick ${VERSION}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}"

Section "Reelwick"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Reelwick"
    CreateShortCut "$SMPROGRAMS\Reelwick\Reelwick.lnk" "$INSTDIR\reelwick.exe"
    CreateShortCut "$SMPROGRAMS\Reelwick\Lumatone95.lnk" "$INSTDIR\lumatone95.exe"
    CreateShortCut "$SMPROGRAMS\Reelwick\Read me.lnk" "$INSTDIR\README.txt"
    CreateShortCut "$SMPROGRAMS\Reelwick\Uninstall Reelwick.lnk" "$INSTDIR\uninstall.exe"

    ; Demos open in Reelwick; Open With lists it even when another program owns .dem.
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Quake demo"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\reelwick.exe,0"
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\reelwick.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.dem" "" "${PROGID}"
    WriteRegStr HKLM "Software\Classes\.dem\OpenWithProgids" "${PROGID}" ""

    WriteRegStr HKLM "${KEY}" "DisplayName" "Reelwick"
    WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${KEY}" "Publisher" "The Reelwick developers"
    WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\reelwick.exe"
    WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Reelwick\Reelwick.lnk"
    Delete "$SMPROGRAMS\Reelwick\Lumatone95.lnk"
    Delete "$SMPROGRAMS\Reelwick\Read me.lnk"
    Delete "$SMPROGRAMS\Reelwick\Uninstall Reelwick.lnk"
    RMDir "$SMPROGRAMS\Reelwick"

    ; .dem is left to whoever owns it now.
    ReadRegStr $0 HKLM "Software\Classes\.dem" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegValue HKLM "Software\Classes\.dem" ""
    DeleteRegValue HKLM "Software\Classes\.dem\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.dem\OpenWithProgids"
    DeleteRegKey /ifempty HKLM "Software\Classes\.dem"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    DeleteRegKey HKLM "${KEY}"
SectionEnd
