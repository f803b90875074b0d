/* Veltro install command file */
ProductName = """APPC over TCP/IP"""
say "This command file installs APPC over TCP/IP"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPV1R.RSP /L1:SIPV1R.ERR /L2:SIPV1R.HST /L3:SIPV1R.LOG /A:R /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
