/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro Sockets Gateway Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWBKU.RSP /L1:SGWBKU.ERR /L2:SGWBKU.HST /L3:SGWBKU.LOG /A:U /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
