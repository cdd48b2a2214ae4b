; The Windows installer of the release, made by scripts/windows-release.sh,
; which defines PACKAGE, VERSION, SYSTEM (win64 or win32), FOLDER (the folder
; the zip file holds), REMOVE_FILES (the uninstaller's Delete and RMDir lines
; for what FOLDER holds) and OUTFILE.
;
; It copies FOLDER's files to Program Files (the 32-bit programs go to
; Program Files (x86) on 64-bit Windows), puts that folder on the user's
; PATH, writes an uninstaller and an entry in the list of installed programs.
; /S installs and uninstalls without a window; /D=FOLDER, last on the command
; line, installs elsewhere.

Unicode true
!if "${SYSTEM}" == "win64"
  ; A 64-bit installer sees the 64-bit Program Files and registry, and does
  ; not start on 32-bit Windows, where the programs could not run either.
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
  !define BITS 64
!else
  ; A 32-bit program's files and registry entries go where 64-bit Windows
  ; keeps those of 32-bit programs: Program Files (x86) and WOW6432Node.
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
  !define BITS 32
!endif

!include LogicLib.nsh
!include WinMessages.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define TITLE "Data file tools"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PACKAGE}"
!define UNINSTALLER "uninstall.exe"

Name "${TITLE} ${VERSION} (${BITS}-bit)"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\${PACKAGE}"
; A new version goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${TITLE}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${TITLE}"
VIAddVersionKey "FileDescription" "${TITLE} ${VERSION} (${BITS}-bit) setup"
VIAddVersionKey "LegalCopyright" "${TITLE}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The user's PATH is the value Path of HKCU\Environment, folders separated by
; ";". NSIS holds at most NSIS_MAX_STRLEN characters in a string, so a PATH
; longer than that is left as it is and the user is told what to change,
; rather than written back cut short.
!define PATH_KEY "Environment"

; Both the installer and the uninstaller need these functions, and an
; uninstaller's functions are named with "un.": each is defined twice.
!macro DefinePathFunctions un
  ; $R0: the user's PATH, empty when there is none. The error flag is set
  ; when there is one that cannot be read whole: too long, or not a string.
  Function ${un}ReadPath
    Push $0
    Push $1
    ClearErrors
    ReadRegStr $R0 HKCU "${PATH_KEY}" "Path"
    ${If} ${Errors}
      ; Missing or unreadable: only a value that is there is unreadable.
      ClearErrors
      StrCpy $0 0
      ${Do}
        EnumRegValue $1 HKCU "${PATH_KEY}" $0
        ${If} ${Errors}
        ${OrIf} $1 == ""
          ClearErrors
          ${Break}
        ${EndIf}
        ${If} $1 == "Path"
          SetErrors
          ${Break}
        ${EndIf}
        IntOp $0 $0 + 1
      ${Loop}
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd

  ; $R0: the PATH in $R0 without every entry that names the folder $R1, in
  ; any letter case, with a trailing backslash or in quotes; the other
  ; entries, empty ones too, keep their order.
  Function ${un}PathWithout
    Push $0 ; the position in $R0
    Push $1 ; the character there
    Push $2 ; the entry read so far
    Push $3 ; the entries kept, each after a ";"
    StrCpy $0 0
    StrCpy $2 ""
    StrCpy $3 ""
    ${Do}
      StrCpy $1 $R0 1 $0
      ${If} $1 == ";"
      ${OrIf} $1 == ""
        ; LogicLib's == compares without regard to letter case, as Windows
        ; compares folder names.
        ${If} $2 != $R1
        ${AndIf} $2 != "$R1\"
        ${AndIf} $2 != '"$R1"'
          StrCpy $3 "$3;$2"
        ${EndIf}
        StrCpy $2 ""
        ${IfThen} $1 == "" ${|} ${Break} ${|}
      ${Else}
        StrCpy $2 "$2$1"
      ${EndIf}
      IntOp $0 $0 + 1
    ${Loop}
    StrCpy $R0 $3 "" 1
    Pop $3
    Pop $2
    Pop $1
    Pop $0
  FunctionEnd

  ; Tells the programs that listen, Explorer among them, that the environment
  ; changed, so that the processes they start next see the new PATH.
  Function ${un}AnnounceEnvironment
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  FunctionEnd
!macroend
!insertmacro DefinePathFunctions ""
!insertmacro DefinePathFunctions "un."

; Appends $INSTDIR to the user's PATH, once. A PATH that ends in ";" ends in
; one afterwards too, so that taking the folder off gives the PATH back as it
; was.
!define PATH_TOO_LONG "Your PATH is too long for this installer to change. Add $INSTDIR to it yourself to run the programs from any folder."
Function AddToPath
  Call ReadPath
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION|MB_OK "${PATH_TOO_LONG}" /SD IDOK
    Return
  ${EndIf}
  StrCpy $R1 $INSTDIR
  Call PathWithout
  StrLen $R2 $R0
  StrLen $R3 $INSTDIR
  IntOp $R2 $R2 + $R3
  IntOp $R2 $R2 + 1
  ${If} $R2 >= ${NSIS_MAX_STRLEN}
    MessageBox MB_ICONEXCLAMATION|MB_OK "${PATH_TOO_LONG}" /SD IDOK
    Return
  ${EndIf}
  StrCpy $R3 $R0 "" -1
  ${If} $R0 == ""
    StrCpy $R0 $INSTDIR
  ${ElseIf} $R3 == ";"
    StrCpy $R0 "$R0$INSTDIR;"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "${PATH_KEY}" "Path" $R0
  DetailPrint "Added $INSTDIR to your PATH"
  Call AnnounceEnvironment
FunctionEnd

; Takes $INSTDIR, and the folder the installer recorded should it be written
; otherwise, off the user's PATH; a PATH left empty is removed.
Function un.RemoveFromPath
  Call un.ReadPath
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION|MB_OK "Your PATH is too long for this uninstaller to change. Take $INSTDIR off it yourself." /SD IDOK
    Return
  ${EndIf}
  StrCpy $R2 $R0
  StrCpy $R1 $INSTDIR
  Call un.PathWithout
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 != ""
    Call un.PathWithout
  ${EndIf}
  ; Entries are only taken away, so an unchanged length means nothing was.
  StrLen $R3 $R0
  StrLen $R1 $R2
  ${If} $R3 == $R1
    Return
  ${EndIf}
  ${If} $R0 == ""
    DeleteRegValue HKCU "${PATH_KEY}" "Path"
  ${Else}
    WriteRegExpandStr HKCU "${PATH_KEY}" "Path" $R0
  ${EndIf}
  DetailPrint "Took $INSTDIR off your PATH"
  Call un.AnnounceEnvironment
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}/*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE} ${VERSION} (${BITS}-bit)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call AddToPath
SectionEnd

Section "Uninstall"
  Call un.RemoveFromPath
  ; Only what the installer put there, by name: a folder chosen with /D may
  ; hold other files, which stay, and so does the folder then.
  !include "${REMOVE_FILES}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
