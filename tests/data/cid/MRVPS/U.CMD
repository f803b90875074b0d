/* Veltro install command file */
ProductName = """PostScript Documentation"""
say "This command file installs Veltro NetBEUI over SNA Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\MRVPSU.RSP /L1:MRVPSU.ERR /L2:MRVPSU.HST /L3:MRVPSU.LOG /A:U /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
