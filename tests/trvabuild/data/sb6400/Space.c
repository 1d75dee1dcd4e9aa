/* Provides storage and board settings for 32 channels on two PCI boards, as plain global
   definitions. The per-board arrays run in parallel, so one index picks the same board in each of
   them. Storage follows the channel count: 1664 is 52 longs for each of the 32 channels. */
#define SUBTYPE         0007
#define T_PCYD          0000
#define T_PCYF          0001
#define T_PCYB          0002
#define T_PCYT          0003
#define T_VH            0004
#define T_VH_PLUS       0005
#define FAMILY          0070
#define T_COMYD         0000
#define T_PCYY          0010
#define T_KY            0020
#define T_TRV           0030
#define T_PCLUME        0040
#define T_VHYY          0050
#define T_CRYY          0060
#define T_S6K_4_8       0070
#define BUSTYPE         0700
#define T_ISABUS        0000
#define T_MCBUS         0100
#define T_EISABUS       0200
#define T_PCIBUS        0400

long	trva_tty[1664] = {0};
long	trva_chan[1632];
long	trvasched[64];
long	trva_brd[64];
long	trva_tot_chan = 32;
long	trva_cncrd = 2;
/* The entries must add up to trva_tot_chan: 8 + 24 = 32. */
unsigned	int	trva_nports[] = { 8, 24,  };
unsigned	int	trva_fep_port[] = { 0x0, 0x0, };
unsigned	long	trva_fep_mem[] = { 0x0L, 0x0L, }; 
unsigned	int	trva_altpin[] = { 0, 0,  }; 
unsigned	char	trva1_config[] = { 
	0xff
};
unsigned	char	trva2_config[] = { 
	0xff
};
unsigned char *trva_config[] = { 
	trva1_config, trva2_config, 
};
long	trva_vpix[224];
unsigned	short	trva_bd_type[] = {
	T_S6K_4_8|T_PCIBUS, T_S6K_4_8|T_PCIBUS, 
}; 
unsigned short trv_event_flag = 0;
unsigned int trv_exerciser = 0;
