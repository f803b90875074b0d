/* Veltro install command file */
ProductName = """PostScript Documentation"""
say "This command file installs Veltro Sockets Gateway Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWPSI.RSP /L1:SGWPSI.ERR /L2:SGWPSI.HST /L3:SGWPSI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
