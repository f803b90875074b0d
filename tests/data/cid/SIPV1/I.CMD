/* Veltro install command file */
ProductName = """APPC over TCP/IP"""
say "This command file installs APPC over TCP/IP"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPV1I.RSP /L1:SIPV1I.ERR /L2:SIPV1I.HST /L3:SIPV1I.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
