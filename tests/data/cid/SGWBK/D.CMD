/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro Sockets Gateway Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWBKD.RSP /L1:SGWBKD.ERR /L2:SGWBKD.HST /L3:SGWBKD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
