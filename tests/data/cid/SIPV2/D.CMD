/* Veltro install command file */
ProductName = """SNA over TCP/IP"""
say "This command file installs SNA over TCP/IP"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPV2D.RSP /L1:SIPV2D.ERR /L2:SIPV2D.HST /L3:SIPV2D.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
