/* Veltro install command file */
ProductName = """PostScript Documentation"""
say "This command file installs Veltro Sockets Gateway Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWPSD.RSP /L1:SGWPSD.ERR /L2:SGWPSD.HST /L3:SGWPSD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
