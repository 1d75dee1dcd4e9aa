# The kernel image, carrying the identification string that what reports.
printf '\177ELF simulated kernel\0@(#)SCO UNIX System V/386 Release 3.2 (simulated)\0' >/unix
chmod 0644 /unix
