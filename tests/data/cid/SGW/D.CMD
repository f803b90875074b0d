/* Veltro install command file */
ProductName = """Veltro Sockets over SNA Gateway"""
say "This command file installs Veltro Sockets over SNA Gateway"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SGWD.RSP /L1:SGWD.ERR /L2:SGWD.HST /L3:SGWD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
