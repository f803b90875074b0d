/* Veltro install command file */
ProductName = """SNA over TCP/IP"""
say "This command file installs SNA over TCP/IP"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPV2R.RSP /L1:SIPV2R.ERR /L2:SIPV2R.HST /L3:SIPV2R.LOG /A:R /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
