/* Veltro install command file */
ProductName = """PostScript Documentation"""
say "This command file installs Veltro NetBEUI over SNA Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\MRVPSR.RSP /L1:MRVPSR.ERR /L2:MRVPSR.HST /L3:MRVPSR.LOG /A:R /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
