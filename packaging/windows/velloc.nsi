; The Windows setup program: Velloc for one user, without administrator rights.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=DIR -DFILES=install.nsh -DUNFILES=uninstall.nsh
;            -DOUTFILE=velloc-1.0.0-win64-setup.exe packaging/windows/velloc.nsi
;
; scripts/package-windows stages the programs and writes the two lists: FILES installs every
; staged file, UNFILES removes exactly those (and the folders they made, when empty), so that
; the uninstaller never deletes what the user put into the folder.
;
; What it changes, all under HKEY_CURRENT_USER:
;   - the program folder, by default %LOCALAPPDATA%\Programs\Velloc;
;   - the Start-menu entry Velloc;
;   - the uninstaller's entry in "Apps & features" (Software\Microsoft\Windows\CurrentVersion\
;     Uninstall\Velloc);
;   - "Open with" Velloc for .txt files: the program under Software\Classes\Applications and a
;     ProgID in .txt's OpenWithProgids; the default program of .txt is left as it is;
;   - on request (the component, or /PATH in a silent install), the program folder at the end of
;     the user's PATH.
; Silent install: setup.exe /S [/PATH] [/D=FOLDER]; silent removal: uninstall.exe /S (keeps the
; window's settings; /PURGE removes them too).

Unicode true
; The programs are 64-bit: so is the setup program (and Wine without its 32-bit part runs it).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define PRODUCT "Velloc"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velloc"
!define APP_KEY "Software\Classes\Applications\velloc.exe"
!define PROGID "Velloc.txt"
!define PROGID_KEY "Software\Classes\Velloc.txt"
!define OPENWITH_KEY "Software\Classes\.txt\OpenWithProgids"
; Where the window keeps its settings (wx's registry store, under the vendor's name).
!define SETTINGS_PARENT "Software\应用程序向导生成的本地应用程序"
!define SETTINGS_KEY "${SETTINGS_PARENT}\Velloc"
!define ENV_KEY "Environment"

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} 安装"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velloc"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Velloc"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\velloc.exe"
!define MUI_FINISHPAGE_RUN_TEXT "现在运行 Velloc"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; $R9: 1 when a key has neither values nor subkeys (its default value counts as a value).
!macro KEY_IS_EMPTY KEY
    StrCpy $R9 1
    ClearErrors
    EnumRegValue $R8 HKCU "${KEY}" 0
    ${IfNot} ${Errors}
    ${AndIf} $R8 != ""
        StrCpy $R9 0
    ${EndIf}
    ClearErrors
    EnumRegKey $R8 HKCU "${KEY}" 0
    ${IfNot} ${Errors}
    ${AndIf} $R8 != ""
        StrCpy $R9 0
    ${EndIf}
    ClearErrors
    ReadRegStr $R8 HKCU "${KEY}" ""
    ${If} $R8 != ""
        StrCpy $R9 0
    ${EndIf}
!macroend

; Removes KEY when nothing is left in it (never a key that holds what others wrote).
!macro DELETE_KEY_IF_EMPTY KEY
    !insertmacro KEY_IS_EMPTY "${KEY}"
    ${If} $R9 = 1
        DeleteRegKey HKCU "${KEY}"
    ${EndIf}
!macroend

Section "Velloc（必需）" SecMain
    SectionIn RO
    SetRegView 64
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Start menu.
    CreateShortCut "$SMPROGRAMS\Velloc.lnk" "$INSTDIR\velloc.exe" "" "$INSTDIR\velloc.exe" 0 \
        SW_SHOWNORMAL "" "把一整本 txt 小说按章节切成一个个 txt 文件"

    ; Apps & features.
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT} ${VERSION}（小说分章）"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\velloc.exe,0"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" "$0"

    ; Open with: offered for .txt, never the default program.
    WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "Velloc 小说分章"
    WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".txt" ""
    WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\velloc.exe" "%1"'
    WriteRegStr HKCU "${PROGID_KEY}" "" "txt 小说"
    WriteRegStr HKCU "${PROGID_KEY}" "FriendlyTypeName" "txt 小说"
    WriteRegStr HKCU "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\velloc.exe,0"
    WriteRegStr HKCU "${PROGID_KEY}\shell\open" "FriendlyAppName" "Velloc 小说分章"
    WriteRegStr HKCU "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\velloc.exe" "%1"'
    WriteRegStr HKCU "${OPENWITH_KEY}" "${PROGID}" ""
    ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "把 velloc-split 加入 PATH（在任意命令行窗口中可用）" SecPath
    ReadRegStr $0 HKCU "${ENV_KEY}" "Path"
    StrLen $1 $0
    ${If} $1 >= 1000
        ; Longer than this installer can hold: the value is left as it is.
        MessageBox MB_OK|MB_ICONEXCLAMATION "您的 PATH 太长，安装程序无法安全地修改它，PATH 没有改动。$\r$\n如需在命令行中使用 velloc-split，请手动把 $INSTDIR 加入 PATH。" /SD IDOK
        Return
    ${EndIf}
    ; The folder at the end, unless it is there already (the same name in any case).
    ${WordAdd} "$0" ";" "+$INSTDIR" $2
    ${If} $2 S!= $0
        StrCpy $0 $2
        WriteRegExpandStr HKCU "${ENV_KEY}" "Path" "$0"
        WriteRegDWORD HKCU "${UNINST_KEY}" "VellocAddedToPath" 1
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
SectionEnd

Function .onInit
    SetRegView 64
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/PATH" $R1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    SetRegView 64
    ; PATH: only the entry this installer added.
    ReadRegDWORD $0 HKCU "${UNINST_KEY}" "VellocAddedToPath"
    ${If} $0 = 1
        ReadRegStr $0 HKCU "${ENV_KEY}" "Path"
        StrLen $1 $0
        ${If} $1 < 1000
            ${un.WordAdd} "$0" ";" "-$INSTDIR" $0
            ${If} $0 == ""
                DeleteRegValue HKCU "${ENV_KEY}" "Path"
            ${Else}
                WriteRegExpandStr HKCU "${ENV_KEY}" "Path" "$0"
            ${EndIf}
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}

    ; Open with.
    DeleteRegValue HKCU "${OPENWITH_KEY}" "${PROGID}"
    !insertmacro DELETE_KEY_IF_EMPTY "${OPENWITH_KEY}"
    !insertmacro DELETE_KEY_IF_EMPTY "Software\Classes\.txt"
    DeleteRegKey HKCU "${PROGID_KEY}"
    DeleteRegKey HKCU "${APP_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    Delete "$SMPROGRAMS\Velloc.lnk"
    DeleteRegKey HKCU "${UNINST_KEY}"

    ; The window's settings stay for a later install, unless the user asks otherwise.
    ${GetParameters} $R0
    ClearErrors
    ${un.GetOptions} $R0 "/PURGE" $R1
    ${If} ${Errors}
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "是否同时删除 Velloc 的设置（选项和窗口位置）？" /SD IDNO IDNO keep
    ${EndIf}
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    !insertmacro DELETE_KEY_IF_EMPTY "${SETTINGS_PARENT}"
keep:

    ; Exactly the installed files, then their folders when empty.
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
