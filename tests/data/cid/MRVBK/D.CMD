/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs User's Guide"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\MRVBKD.RSP /L1:MRVBKD.ERR /L2:MRVBKD.HST /L3:MRVBKD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
