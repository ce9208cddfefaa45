// The version resource of every module we ship. The including script defines VEM_FILE_DESCRIPTION
// and VEM_ORIGINAL_FILENAME first.
#define VEM_FILE_VERSION 6, 0, 0, 0
// This must name the same version as VEM_FILE_VERSION. Both the FileVersion and ProductVersion
// strings use it.
#define VEM_FILE_VERSION_TEXT "6.0.0.0"

// This is resource id 1. FILETYPE marks every including module as a DLL. The string block's name
// pairs the same language and code page as the Translation value below, so the two must change
// together.
1 VERSIONINFO
FILEVERSION VEM_FILE_VERSION
PRODUCTVERSION VEM_FILE_VERSION
FILEFLAGSMASK 0x3fL
FILEFLAGS 0x0L
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_DLL
FILESUBTYPE VFT2_UNKNOWN
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "CompanyName", "QUILMARK"
            VALUE "FileDescription", VEM_FILE_DESCRIPTION
            VALUE "FileVersion", VEM_FILE_VERSION_TEXT
            VALUE "InternalName", VEM_ORIGINAL_FILENAME
            VALUE "OriginalFilename", VEM_ORIGINAL_FILENAME
            VALUE "ProductName", "QUILMARK Printer Driver"
            VALUE "ProductVersion", VEM_FILE_VERSION_TEXT
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
