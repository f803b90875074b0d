/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro Sockets Gateway Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWBKI.RSP /L1:SGWBKI.ERR /L2:SGWBKI.HST /L3:SGWBKI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
